#pragma once
// Tells a widget's owner when the widget moves to another screen and when
// the pixel density of its screen changes, so pixel-exact views can redraw.
#include <QObject>

#include <memory>

class QWidget;

namespace Zdkqt::SysInfo {

class DevicePixelRatioListener : public QObject {
    Q_OBJECT

public:
    // The widget becomes the listener's parent.
    explicit DevicePixelRatioListener(QWidget* widget);
    ~DevicePixelRatioListener() override;

signals:
    void screenChanged();
    void devicePixelRatioChanged();

private:
    class Impl_;
    Impl_* impl_;
};

} // namespace Zdkqt::SysInfo
