// Version 1 to 2: strokes and decal hits get their (empty) duplication.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_1 final : public PaintDataUpgradeStep<1>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataStroke", "DataDecalHit.*"},
                setMembers({{"duplicateCount", bits32(0)}, {"duplicateMatrix", identity4()}}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(1)
