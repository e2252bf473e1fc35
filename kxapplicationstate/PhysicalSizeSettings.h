#pragma once
// How large one unit of the mesh is in the real world, and whether fill
// layers switch to physical-size scaling when a material asks for it.
#include <QFrame>

#include <memory>

namespace Zdk {

class PhysicalSizeSettings : public QFrame {
    Q_OBJECT
public:
    explicit PhysicalSizeSettings(QWidget* parent = nullptr);
    ~PhysicalSizeSettings() override;

    // Centimetres per mesh unit; 0 stands for the scale stored in the mesh file.
    float unitScale() const;
    void setMeshUnitScale(float scale);
    bool isPhysicalSizeDefault() const;
    void setPhysicalSizeDefault(bool enabled);
    // "Custom unit scale" is selected but its field holds no scale above 0.
    bool isCustomScaleMissing() const;

signals:
    void meshUnitScaleChanged(float scale);
    void physicalSizeDefaultWhenCreatingLayerChanged(bool enabled);

private:
    class Impl_;
    std::unique_ptr<Impl_> d;
};

} // namespace Zdk
