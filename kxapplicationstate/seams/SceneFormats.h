#pragma once
// The mesh formats now come from the scene resource; include its header
// directly. Kept only until the last user switches.
#include "resources/scene/SceneFormats.h"
