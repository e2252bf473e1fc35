// Version 39 to 40: a fill's UV placement becomes a 2D transformation, followed by
// three neutral sub-transformations.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/Transformations.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void gatherUvTransformation(DynamicValue& fill)
{
    DynamicValue transformation = makeNode("Data2DTransformation");
    const std::pair<const char*, const char*> moves[] = {{"uvPosition", "translation"},
                                                         {"uvRotation", "rotation"},
                                                         {"uvScale", "scale"},
                                                         {"GUIUvScaleRatioLocked", "GUIScaleRatioLocked"}};
    for (const auto& [from, to] : moves)
        transformation.member(to) = fill.member(from);
    for (const auto& [from, to] : moves)
        fill.removeMember(from);
    fill.member("uvTransformation") = std::move(transformation);
    for (const char* name : {"uvTransformationSub0", "uvTransformationSub1", "uvTransformationSub2"})
        fill.member(name) = neutralTransformation();
}

} // namespace

class _PaintDataSerializer_39 final : public PaintDataUpgradeStep<39>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFill", gatherUvTransformation).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(39)
