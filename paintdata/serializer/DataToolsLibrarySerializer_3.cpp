// Version 3 to 4: previews are rendered from the preset, no longer stored in it.
#include "paintdata/serializer/DataToolsLibrarySteps.h"

namespace Zdk {

template<>
void DataToolsLibraryStep<3>::update(DynamicValue& root, DataSerializerUserData*)
{
    root.removeMember("preview");
}

} // namespace Zdk
