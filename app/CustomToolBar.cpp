#include "app/CustomToolBar.h"

namespace Zdk {

CustomToolBar::CustomToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent)
{
    connect(this, &QToolBar::topLevelChanged, this, &CustomToolBar::toolbarsNeedRefresh);
    connect(this, &QToolBar::visibilityChanged, this, &CustomToolBar::toolbarsNeedRefresh);
}

CustomToolBar* createCustomToolBar(const QString& title, const QString& objectName)
{
    auto* toolBar = new CustomToolBar(title);
    toolBar->setObjectName(objectName);
    return toolBar;
}

} // namespace Zdk
