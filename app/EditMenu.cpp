#include "app/EditMenu.h"

#include "app/KxGuiApplication_.h"
#include "app/SettingsManager_.h"

#include <QAction>

namespace Zdk {

EditMenu::EditMenu()
{
    auto* settings = new QAction(tr("Settings..."), this);
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, [] {
        if (SettingsManager_* manager = SingletonHolder<SettingsManager_>::instance())
            manager->exec();
    });
    KxGuiApplication_::instance()->addAction(EDIT_TOP, settings);
}

} // namespace Zdk
