#pragma once
// The process-wide registry of the project settings that features offer,
// by key. The registry does not own the settings; a feature unregisters its
// setting before destroying it. GUI thread only.
#include <QString>

#include <functional>

namespace Zdk {

class IProjectSetting;

// A key already registered keeps its first setting.
void registerProjectSetting(const QString& key, IProjectSetting* setting);
void unregisterProjectSetting(const QString& key);
// In the registry's own order, not in the order of registration. The
// function may register or unregister settings: the visit covers the entries
// present when it began that are still registered when their turn comes.
void forEachProjectSetting(const std::function<void(const QString& key, IProjectSetting* setting)>& function);

} // namespace Zdk
