#include "zdkqt/widgets/OpacityBehavior.h"

#include "zdkqt/widgets/StyleProperty.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace Zdkqt::Style {

namespace {

constexpr qreal disabledOpacity = 0.3;

// Switches whatever effect the widget carries when its enabled state changes,
// so the behaviour keeps working if other code replaces the effect later.
class OpacityBehavior : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->graphicsEffect())
                widget->graphicsEffect()->setEnabled(!widget->isEnabled());
        }
        return false;
    }
};

} // namespace

void addOpacityBehavior(QWidget* widget)
{
    if (widget->graphicsEffect())
        return;
    auto* behavior = new OpacityBehavior(widget);
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(disabledOpacity);
    effect->setEnabled(!widget->isEnabled());
    widget->setGraphicsEffect(effect);
    widget->installEventFilter(behavior);
    setStyleProperty(widget, "overrideDisable", true);
}

} // namespace Zdkqt::Style
