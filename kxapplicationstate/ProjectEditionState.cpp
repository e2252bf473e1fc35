#include "kxapplicationstate/ProjectEditionState.h"

#include "kxapplicationstate/ApplicationEvents.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectEvents.h"

namespace Zdk {

bool isProjectInEditionState(const KxPaintProject* project)
{
    return project != nullptr && project->settingValue(kProjectIsInEditionState, false).toBool();
}

ProjectEditionState::ProjectEditionState(ecs::World& world)
    : world_(world)
{
}

void ProjectEditionState::enter(KxPaintProject* project)
{
    if (inEdition_)
        return;
    inEdition_ = true;
    // Listeners of the event read the setting: it is written first.
    if (project != nullptr)
        project->setSettingDefault(kProjectIsInEditionState, true);
    world_.dispatcher().trigger(ProjectEditionEntered{});
}

void ProjectEditionState::leave(KxPaintProject* project)
{
    if (!inEdition_)
        return;
    inEdition_ = false;
    if (project != nullptr)
        project->setSettingDefault(kProjectIsInEditionState, false);
    world_.dispatcher().trigger(ProjectEditionLeft{});
}

ProjectEditionStateListener::ProjectEditionStateListener(ecs::World& world)
    : world_(world)
{
    connect<KxProjectAboutToLoad, true>();
    connect<KxProjectClosed, false>();
    connect<ProjectEditionEntered, false>();
    connect<ProjectEditionLeft, true>();
    connect<BakingProcessAboutToStart, true>();
    connect<BakingProcessEnded, false>();
    connect<ExportMeshAboutToStart, true>();
    connect<ExportMeshEnded, false>();
    connect<ExportTexturesAboutToStart, true>();
    connect<ExportV2Result, false>();
}

ProjectEditionStateListener::~ProjectEditionStateListener() = default;

template <class Event, bool Busy>
void ProjectEditionStateListener::onEvent(Event&)
{
    setTintorBusy(world_, Busy);
}

template <class Event, bool Busy>
void ProjectEditionStateListener::connect()
{
    connections_.emplace_back(
        world_.dispatcher().sink<Event>().template connect<&ProjectEditionStateListener::onEvent<Event, Busy>>(*this));
}

} // namespace Zdk
