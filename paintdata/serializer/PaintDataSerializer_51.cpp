// Version 51 to 52: fills tagged as generators use the identity projection.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr std::uint32_t tagGenerator = 0x4;
constexpr std::uint32_t projectionIdentity = 6;

} // namespace

class _PaintDataSerializer_51 final : public PaintDataUpgradeStep<51>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    if (readMember<std::uint32_t>(fill, "tags") & tagGenerator)
                        fill.member("projection") = enumValue(projectionIdentity);
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(51)
