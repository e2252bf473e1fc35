#pragma once
// Pen-tablet input for widgets that handle the mouse: a tablet event becomes
// an equivalent mouse event, and the mouse events that Qt or the windowing
// system synthesize from unaccepted tablet input can be told apart, so that a
// stroke is not applied twice.
#include <QMouseEvent>

#include <memory>

class QEvent;

namespace Zdkqt {

// The mouse event made from a tablet event; it keeps the pen pressure for
// widgets that want it.
class TabletMouseEvent : public QMouseEvent {
public:
    TabletMouseEvent(Type type, const QPointF& localPos, const QPointF& screenPos, Qt::MouseButton button,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal pressure);

    qreal pressure() const { return pressure_; }

private:
    qreal pressure_;
};

// Null for events that are not tablet events. Move, press and release map to
// their mouse types; other tablet events give a mouse event of type None.
// The result's source is Qt::MouseEventSynthesizedByApplication.
std::unique_ptr<TabletMouseEvent> mouseEventFromTabletEvent(const QEvent* event);

// True when the windowing system or Qt synthesized the event (typically from
// tablet input); false for real mouse input and for mouseEventFromTabletEvent.
bool isSynthesizedMouseEvent(const QMouseEvent* event);

} // namespace Zdkqt
