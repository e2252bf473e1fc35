// Version 77 to 78: strokes get a label, 3D strokes are open, and 3D stroke keys
// shift their type by one.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_77 final : public PaintDataUpgradeStep<77>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataStroke", setMember("label", emptyString()))
            .on("DataStroke3D", setMembers({{"label", emptyString()}, {"isClosed", false}}))
            .on("DataStroke3DKey",
                [](DynamicValue& key) { key.member("type") = readMember<std::int32_t>(key, "type") + 1; })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(77)
