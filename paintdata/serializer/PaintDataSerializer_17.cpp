// Version 17 to 18: the actions of every stack move into an action group with
// per-channel blending; a leading plain fill stays ungrouped, and trailing
// post-effects stay after the group without their post-effect tag.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr std::uint32_t tagPostEffect = 0x1;

std::uint32_t tagsOf(DynamicValue& action)
{
    return action.isNode() ? readMember<std::uint32_t>(action, "tags") : 0;
}

// A layer's own action stack paints every channel; other stacks (masks) none.
bool isLayerActionStack(const DynamicValue* parent, const DynamicValue& stack)
{
    return parent && TriggerDictTypeIs("DataLayer.*")(*parent) && parent->hasMember("actions")
        && &parent->at("actions") == &stack;
}

DynamicValue newActionGroup(bool allChannels)
{
    DynamicValue group = makeNode("DataActionGroup", {{"label", emptyString()},
                                                      {"enabled", true},
                                                      {"channelTypes", bits32(allChannels ? 0xFFFFFFFF : 0)},
                                                      {"selection", PaintData::DataWeakRefBase{}},
                                                      {"tags", bits32(0)},
                                                      {"perChannelBlending", emptyArray()}});
    for (std::uint32_t bit = 0x1; bit <= channelAO; bit <<= 1)
        appendBlending(group, bit, blendingPassthru);
    group.member("subStack") = makeNode("DataStackActions", {{"items", emptyArray()}});
    return group;
}

void groupStackActions(DynamicValue& stack, const DynamicValue* parent)
{
    // A group's own sub-stack: already grouped.
    if (parent && hasTypeName(*parent, "DataActionGroup"))
        return;
    DynamicValue group = newActionGroup(isLayerActionStack(parent, stack));
    DynamicValue* itemsValue = arrayMember(stack, "items");
    if (!itemsValue)
        return;
    DynamicArray& items = *itemsValue->elements();
    if (items.empty()) {
        items.push_back(std::move(group));
        return;
    }
    const bool keepUngrouped = hasTypeName(items.front(), "DataActionFill") && !(tagsOf(items.front()) & tagPostEffect);

    DynamicArray postEffects;
    while (!items.empty() && (tagsOf(items.back()) & tagPostEffect)) {
        DynamicValue& last = items.back();
        last.member("tags") = bits32(tagsOf(last) & ~tagPostEffect);
        postEffects.insert(postEffects.begin(), std::move(last));
        items.pop_back();
    }
    if (!keepUngrouped) {
        DynamicArray& grouped = *group.member("subStack").member("items").elements();
        for (DynamicValue& item : items)
            grouped.push_back(std::move(item));
        items.clear();
        items.push_back(std::move(group));
    }
    for (DynamicValue& item : postEffects)
        items.push_back(std::move(item));
}

} // namespace

class _PaintDataSerializer_17 final : public PaintDataUpgradeStep<17>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules rules;
        const DynamicValueVisitor& visitor = rules.visitor();
        rules.on("DataStackActions", [&visitor](DynamicValue& stack) { groupStackActions(stack, visitor.currentParent()); })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(17)
