#include "painteditor/seams/ActionQueries.h"

#include "paintdata/DataType.h"

#include <array>
#include <string_view>
#include <utility>

namespace Zdk {

namespace {

bool inherits(const Object& object, std::string_view typeName)
{
    return object.isValid() && object.type()->inherits(typeName);
}

} // namespace

bool isBrushAction(const Object& action)
{
    return inherits(action, "DataActionBrushBase");
}

int actionKindOf(const Object& action)
{
    static constexpr std::array<std::pair<std::string_view, int>, 9> kinds{{
        {"DataActionEraser", 0},
        {"DataActionPaintProj", 4},
        {"DataActionPaint", 2},
        {"DataActionSmudge", 5},
        {"DataActionClone", 7},
        {"DataActionDecal", 8},
        {"DataActionFill", 9},
        {"DataActionFilterProcedural", 11},
        {"DataActionFilterColorSelection", 12},
    }};
    for (const auto& [typeName, kind] : kinds) {
        if (inherits(action, typeName))
            return kind;
    }
    return -1;
}

int emitterKind(const Object& action)
{
    if (!isBrushAction(action))
        return 3;
    const Object brush = action.getObject("brush");
    const Object emitter = brush.isValid() ? brush.getObject("stampsEmitter") : Object();
    // The 3D stroke emitter derives from the stroke emitter: ask for it first.
    if (inherits(emitter, "DataEmitterStroke3D"))
        return 2;
    if (inherits(emitter, "DataEmitterStroke"))
        return 1;
    if (inherits(emitter, "DataEmitterPhysics"))
        return 0;
    return 3;
}

} // namespace Zdk
