#pragma once
// Style sheets select widgets by dynamic properties; a changed property only
// takes effect once the style polishes the widget again.
#include <QVariant>

class QWidget;

namespace Zdkqt::Style {

// Sets the dynamic property when it differs from value, then re-polishes and
// updates the widget. Returns whether the property changed.
bool setStyleProperty(QWidget* widget, const char* name, const QVariant& value);

} // namespace Zdkqt::Style
