// Version 33 to 34: the levels of a levels filter move into a levels node.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void moveIntoLevels(DynamicValue& filter)
{
    const char* const members[] = {"inputMinimum", "inputMaximum", "gamma", "outputMinimum", "outputMaximum", "clamp"};
    DynamicValue levels = makeNode("DataLevels");
    for (const char* name : members)
        levels.member(name) = filter.member(name);
    for (const char* name : members)
        filter.removeMember(name);
    filter.member("levels") = std::move(levels);
}

} // namespace

class _PaintDataSerializer_33 final : public PaintDataUpgradeStep<33>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFilterLevels", moveIntoLevels).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(33)
