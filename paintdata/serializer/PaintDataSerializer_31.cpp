// Version 31 to 32: materials get a description and the uid of their scene material.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_31 final : public PaintDataUpgradeStep<31>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataMaterial", setMembers({{"description", emptyString()}, {"sceneMaterialUID", std::uint64_t(0)}}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(31)
