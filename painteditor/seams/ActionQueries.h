#pragma once
// Stand-ins for the action queries of the data watchers (datautils/) until
// they land: what kind of tool an action is and how its brush emits stamps.
#include "paintdata/Object.h"

namespace Zdk {

// The action's class derives from DataActionBrushBase.
bool isBrushAction(const Object& action);

// 0 eraser, 2 paint, 4 projection paint, 5 smudge, 7 clone, 8 decal, 9 fill,
// 11 procedural filter, 12 colour-selection filter; -1 for anything else.
int actionKindOf(const Object& action);

// 0 physics, 1 stroke, 2 3D stroke, 3 any other (or no) emitter of the action's brush.
int emitterKind(const Object& action);

} // namespace Zdk
