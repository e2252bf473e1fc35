#include "zdkqt/DevicePixelRatioListener.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace Zdkqt::SysInfo {

class DevicePixelRatioListener::Impl_ : public QObject {
public:
    Impl_(DevicePixelRatioListener* listener, QWidget* widget)
        : QObject(listener)
        , listener_(listener)
        , widget_(widget)
    {
        widget_->installEventFilter(this);
        watchCurrentScreen();
    }

    ~Impl_() override { disconnect(screenConnection_); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::ScreenChangeInternal) {
            // Emitted after the widget has handled its own screen change.
            QTimer::singleShot(0, this, [this] { emit listener_->screenChanged(); });
            disconnect(screenConnection_);
            watchCurrentScreen();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchCurrentScreen()
    {
        QScreen* screen = widget_->screen();
        if (!screen)
            return;
        screenConnection_ = connect(
            screen, &QScreen::physicalDotsPerInchChanged, this,
            [this] { emit listener_->devicePixelRatioChanged(); }, Qt::QueuedConnection);
    }

    DevicePixelRatioListener* listener_;
    QWidget* widget_;
    QMetaObject::Connection screenConnection_;
};

DevicePixelRatioListener::DevicePixelRatioListener(QWidget* widget)
    : QObject(widget)
    , impl_(new Impl_(this, widget))
{
}

DevicePixelRatioListener::~DevicePixelRatioListener()
{
    delete impl_;
}

} // namespace Zdkqt::SysInfo
