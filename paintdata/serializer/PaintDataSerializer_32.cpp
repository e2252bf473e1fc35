// Version 32 to 33: references to package graphs name the graph by its resource
// name instead of its label.
#include "paintdata/serializer/GraphReferenceRenaming.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_32 final : public PaintDataUpgradeStep<32>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .when([](const DynamicValue& value) { return value.isPrimitive() && value.primitive()->type() == DataType_ByteArray; },
                  renameGraphReference)
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(32)
