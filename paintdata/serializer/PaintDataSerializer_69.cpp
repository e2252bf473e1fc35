// Version 69 to 70: colour spaces of bitmaps and procedural inputs and outputs
// move into per-workflow members; a procedural inputs source keeps a single input.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void moveColorSpaceToWorkflows(DynamicValue& destination, DynamicValue& source)
{
    destination.member("main") = enumValue(0);
    const std::pair<const char*, const char*> moves[] = {
        {"colorSpace", "workflowLegacy"}, {"colorSpaceOCIO", "workflowOCIO"}, {"colorSpaceZub", "workflowZub"}};
    for (const auto& [from, to] : moves) {
        DynamicValue copy = source.member(from);
        destination.member(to) = std::move(copy);
    }
    for (const auto& [from, to] : moves)
        source.removeMember(from);
}

void convertInputsToInput(DynamicValue& source)
{
    DynamicValue& inputs = source.member("inputs");
    const DynamicArray* list = inputs.elements();
    if (list && !list->empty()) {
        DynamicValue first = list->front();
        source.member("input") = std::move(first);
    } else {
        source.member("input") = makeNode("DataProceduralInput", {{"channelType", enumValue(0)},
                                                                   {"identifier", emptyString()},
                                                                   {"identifierAlpha", emptyString()},
                                                                   {"main", enumValue(0)},
                                                                   {"workflowLegacy", enumValue(0)},
                                                                   {"workflowOCIO", emptyString()},
                                                                   {"workflowZub", emptyString()}});
    }
    source.removeMember("inputs");
    source.member("inputColorProfile") = enumValue(0);
}

} // namespace

class _PaintDataSerializer_69 final : public PaintDataUpgradeStep<69>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataBitmap",
                [](DynamicValue& bitmap) {
                    DynamicValue override = makeNode("DataColorSpaceOverride");
                    moveColorSpaceToWorkflows(override, bitmap);
                    bitmap.member("colorSpaceOverride") = std::move(override);
                })
            .on({"DataProceduralInput", "DataProceduralOutput"}, [](DynamicValue& io) { moveColorSpaceToWorkflows(io, io); })
            .on("DataProceduralInputsSource", convertInputsToInput)
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(69)
