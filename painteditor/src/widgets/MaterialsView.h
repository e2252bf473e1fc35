#pragma once
// The "Texture Set Settings" page for two or more texture sets: their common
// size, or an empty field and a note when their sizes differ. Choosing a
// size resizes every selected texture set in one undoable change.
#include "painteditor/seams/SharedWidgets.h"
#include "paintdata/Object.h"

#include <QList>

#include <memory>

class QLabel;

namespace Zdk {

class MaterialSizeWidget;

class MaterialsView : public EditorSeams::ScrollArea {
    Q_OBJECT
public:
    explicit MaterialsView(QWidget* parent = nullptr);
    ~MaterialsView() override;

    // Every element must be a valid DataMaterial.
    void setMaterials(const QList<Object>& materials);

    MaterialSizeWidget* sizeWidget() const;
    QLabel* noteLabel() const;

private:
    void onSizeChosen(const QSize& log2Size);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zdk
