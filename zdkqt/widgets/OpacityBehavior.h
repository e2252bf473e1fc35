#pragma once
// Greys a widget out by drawing it at reduced opacity while it is disabled,
// instead of relying on the style's disabled colours.
class QWidget;

namespace Zdkqt::Style {

// Installs a 0.3 opacity effect that follows the widget's enabled state, and
// marks the widget with the style property "overrideDisable". Does nothing
// when the widget already has a graphics effect (including a previous call).
void addOpacityBehavior(QWidget* widget);

} // namespace Zdkqt::Style
