// Version 2 to 3: the preset's name is its resource's name, no longer stored.
#include "paintdata/serializer/DataToolsLibrarySteps.h"

namespace Zdk {

template<>
void DataToolsLibraryStep<2>::update(DynamicValue& root, DataSerializerUserData*)
{
    root.removeMember("name");
}

} // namespace Zdk
