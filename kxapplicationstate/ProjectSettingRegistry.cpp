#include "kxapplicationstate/ProjectSettingRegistry.h"

#include <QHash>

namespace Zdk {
namespace {

QHash<QString, IProjectSetting*>& registry()
{
    static QHash<QString, IProjectSetting*> settings;
    return settings;
}

} // namespace

void registerProjectSetting(const QString& key, IProjectSetting* setting)
{
    if (setting != nullptr && !registry().contains(key))
        registry().insert(key, setting);
}

void unregisterProjectSetting(const QString& key)
{
    registry().remove(key);
}

void forEachProjectSetting(const std::function<void(const QString& key, IProjectSetting* setting)>& function)
{
    const QHash<QString, IProjectSetting*> settings = registry();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        // One unregistered by an earlier call may be gone already.
        if (registry().value(it.key()) == it.value())
            function(it.key(), it.value());
    }
}

} // namespace Zdk
