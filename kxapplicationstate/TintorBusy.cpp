#include "kxapplicationstate/ProjectEvents.h"

#include "ecs/World.h"

namespace Zdk {

namespace {

struct tintor_busy_component {
    bool busy = false;
};

} // namespace

void setTintorBusy(ecs::World& world, bool busy)
{
    auto& flag = world.ctx().emplace<tintor_busy_component>();
    if (flag.busy == busy)
        return;
    flag.busy = busy;
    world.dispatcher().trigger(tintor_busy{busy});
}

bool isTintorBusy(const ecs::World& world)
{
    const auto* flag = world.ctx().find<tintor_busy_component>();
    return flag != nullptr && flag->busy;
}

} // namespace Zdk
