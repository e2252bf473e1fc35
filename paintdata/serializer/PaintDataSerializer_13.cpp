// Version 13 to 14: the normal-map coordinate system moves from the materials to
// the document, which also gets the tangent-space mode.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_13 final : public PaintDataUpgradeStep<13>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        if (!hasTypeName(root, "DataDocument"))
            return;
        DynamicValue& materials = root.member("materials");
        DynamicArray* list = materials.elements();
        const std::uint32_t syscoord = list && !list->empty() && list->front().isNode()
                                           ? readMember<EnumBase>(list->front(), "normalMapSyscoord").value
                                           : 0;
        root.member("normalMapSyscoord") = enumValue(syscoord);
        if (list)
            for (DynamicValue& material : *list)
                if (material.isNode())
                    material.removeMember("normalMapSyscoord");
        root.member("tangentSpaceMode") = enumValue(0);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(13)
