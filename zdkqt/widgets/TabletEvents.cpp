#include "zdkqt/widgets/TabletEvents.h"

#include <QTabletEvent>

namespace Zdkqt {

TabletMouseEvent::TabletMouseEvent(Type type, const QPointF& localPos, const QPointF& screenPos,
                                   Qt::MouseButton button, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers modifiers, qreal pressure)
    : QMouseEvent(type, localPos, localPos, screenPos, button, buttons, modifiers,
                  Qt::MouseEventSynthesizedByApplication)
    , pressure_(pressure)
{
}

std::unique_ptr<TabletMouseEvent> mouseEventFromTabletEvent(const QEvent* event)
{
    const auto* tablet = dynamic_cast<const QTabletEvent*>(event);
    if (!tablet)
        return nullptr;
    QEvent::Type type = QEvent::None;
    switch (tablet->type()) {
    case QEvent::TabletMove: type = QEvent::MouseMove; break;
    case QEvent::TabletPress: type = QEvent::MouseButtonPress; break;
    case QEvent::TabletRelease: type = QEvent::MouseButtonRelease; break;
    default: break;
    }
    return std::make_unique<TabletMouseEvent>(type, tablet->posF(), tablet->globalPosF(), tablet->button(),
                                              tablet->buttons(), tablet->modifiers(), tablet->pressure());
}

bool isSynthesizedMouseEvent(const QMouseEvent* event)
{
    const Qt::MouseEventSource source = event->source();
    return source != Qt::MouseEventNotSynthesized && source != Qt::MouseEventSynthesizedByApplication;
}

} // namespace Zdkqt
