// Version 1 to 2: the preset gets its identity, empty until a preset resource gives it one.
#include "paintdata/serializer/DataToolsLibrarySteps.h"

namespace Zdk {

template<>
void DataToolsLibraryStep<1>::update(DynamicValue& root, DataSerializerUserData*)
{
    root.member("uuid").assign(PaintDataUpgrade::emptyString());
}

} // namespace Zdk
