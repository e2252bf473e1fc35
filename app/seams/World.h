#pragma once
// The entity registry every plug-in receives. Until ecs/ provides it, an empty
// stand-in keeps the start-up sequence's shape.
#if __has_include("ecs/World.h")
#include "ecs/World.h"
#else
namespace ecs {
class World {
};
} // namespace ecs
#endif
