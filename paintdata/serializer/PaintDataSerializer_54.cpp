// Version 54 to 55: procedural sources get a random-draws count and a seed of
// their own. The seed comes from the source's content and its place in the
// document, so upgrading the same document twice gives the same tree.
#include "paintdata/serializer/DynamicValueHash.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_54 final : public PaintDataUpgradeStep<54>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        std::uint64_t ordinal = 0;
        UpgradeRules()
            .on("DataSourceProcedural",
                [&ordinal](DynamicValue& source) {
                    const auto seed = static_cast<std::uint32_t>(contentHash(source, ordinal++));
                    source.member("randomDrawsCountLog2") = bits32(0);
                    source.member("randomDrawsSeed") = bits32(seed);
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(54)
