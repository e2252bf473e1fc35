#include "app/AbstractSettings.h"

namespace Zdk {

void AbstractSettings::apply(QSettings&)
{
}

QWidget* AbstractSettings::widget()
{
    if (widget_ == nullptr)
        widget_ = createWidget();
    return widget_;
}

} // namespace Zdk
