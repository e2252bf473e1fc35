// Version 8 to 9: reference and procedural sources get their mode, unknown
// until the tool first uses them.
#include "paintdata/serializer/DataToolsLibrarySteps.h"

namespace Zdk {

using namespace PaintDataUpgrade;

template<>
void DataToolsLibraryStep<8>::update(DynamicValue& root, DataSerializerUserData*)
{
    UpgradeRules().on({"DataSourceReference", "DataSourceProcedural"}, setMember("mode", enumValue(0))).apply(root);
}

} // namespace Zdk
