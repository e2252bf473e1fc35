// Version 68 to 69: the document gets a mesh-size override, and a fill's UV
// transformations scale by factors, with a scale mode and a physical size.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void convertScaleToFactors(DynamicValue& transformation)
{
    transformation.member("scaleFactors") = transformation.member("scale");
    transformation.removeMember("scale");
    transformation.member("scaleMode") = enumValue(0);
    transformation.member("scalePhysicalSize") = Float2{10.0f, 10.0f};
}

} // namespace

class _PaintDataSerializer_68 final : public PaintDataUpgradeStep<68>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        if (hasTypeName(root, "DataDocument"))
            root.member("meshSystemSizeOverride") = 0.0f;
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    for (const char* name : {"uvTransformation0", "uvTransformation1"})
                        if (DynamicValue* transformation = nodeMember(fill, name))
                            convertScaleToFactors(*transformation);
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(68)
