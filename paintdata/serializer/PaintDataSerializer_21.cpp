// Version 21 to 22: a material's channels, layer stack and selections move into
// its first material stack.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void moveIntoMaterialStack(DynamicValue& material)
{
    DynamicValue* stacks = arrayMember(material, "stacks");
    if (!stacks)
        return;
    DynamicValue stack = makeNode("DataMaterialStack", {{"label", emptyString()}});
    for (const char* name : {"channels", "stack", "selections"})
        stack.member(name).swap(material.member(name));
    stacks->append(stack);
    for (const char* name : {"channels", "stack", "selections"})
        material.removeMember(name);
}

} // namespace

class _PaintDataSerializer_21 final : public PaintDataUpgradeStep<21>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataMaterial", moveIntoMaterialStack).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(21)
