// Version 65 to 66: the OCIO settings detect colour spaces by a method instead of
// from file names.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_65 final : public PaintDataUpgradeStep<65>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataColorManagementOCIO",
                sequence({removeMembers({"colorSpaceFromFilename"}), setMember("autoDetectMethod", enumValue(1))}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(65)
