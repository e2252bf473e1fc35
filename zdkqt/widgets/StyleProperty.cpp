#include "zdkqt/widgets/StyleProperty.h"

#include <QStyle>
#include <QWidget>

namespace Zdkqt::Style {

bool setStyleProperty(QWidget* widget, const char* name, const QVariant& value)
{
    if (widget->property(name) == value)
        return false;
    widget->setProperty(name, value);
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
    return true;
}

} // namespace Zdkqt::Style
