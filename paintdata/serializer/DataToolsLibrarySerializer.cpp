#include "paintdata/serializer/DataToolsLibrarySerializer.h"

#include "paintdata/serializer/DataToolsLibrarySteps.h"

namespace Zdk {

DataToolsLibrarySerializer::DataToolsLibrarySerializer()
{
    // Registering from here rather than from each step's unit: the table
    // names every step, so linking the serializer links them all.
#define ZDK_REGISTER_TOOL_PRESET_STEP(z, n, unused) registerUpdater(new DataToolsLibraryStep<n>());
    BOOST_PP_REPEAT(ZDK_TOOL_PRESET_STEP_COUNT, ZDK_REGISTER_TOOL_PRESET_STEP, ~)
#undef ZDK_REGISTER_TOOL_PRESET_STEP
    setFixUp(&upgradePresetPaintData);
}

DataToolsLibrarySerializer& DataToolsLibrarySerializer::instance()
{
    static DataToolsLibrarySerializer serializer;
    return serializer;
}

} // namespace Zdk
