#pragma once
// The life of the project as plain events on the world's dispatcher, for
// modules that hold no pointer to the core application.
#include <QString>

namespace ecs {
class World;
}

namespace Zdk {

// 0 when the project was just created, 1 when an existing one was opened.
using ProjectOpenedFlags = int;
inline constexpr ProjectOpenedFlags PROJECT_CREATED = 0;
inline constexpr ProjectOpenedFlags PROJECT_OPENED = 1;

struct KxProjectAboutToLoad {
    ProjectOpenedFlags flags = PROJECT_CREATED;
};
struct KxProjectLoaded {
    ProjectOpenedFlags flags = PROJECT_CREATED;
};
struct KxProjectAboutToSave {
    QString url;
};
struct KxProjectSaved {};
struct KxProjectAboutToClose {};
struct KxProjectClosed {};

// The application-wide busy flag of a world: set while a project loads,
// while its edition is left, and during bakes and exports.
struct tintor_busy {
    bool busy = false;
};

// Posts tintor_busy only when the value changes.
void setTintorBusy(ecs::World& world, bool busy);
bool isTintorBusy(const ecs::World& world);

} // namespace Zdk
