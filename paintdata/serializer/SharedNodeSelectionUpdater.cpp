#include "paintdata/serializer/SharedNodeSelectionUpdater.h"

#include "paintdata/encoding/DynamicValueVisitor.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <algorithm>
#include <functional>

namespace Zdk {

namespace {

using PaintDataUpgrade::valueOr;

void forEachMatching(DynamicValue& value, DynamicValueTrigger trigger, const DynamicValueAction& action)
{
    DynamicValueVisitor visitor;
    visitor.add(std::move(trigger), action);
    visitor.apply(value);
}

void forEachMaterialStack(DynamicValue& value, const DynamicValueAction& action)
{
    forEachMatching(value, TriggerDictTypeIs("DataMaterialStack"), action);
}

void forEachSelectionNode(DynamicValue& value, const DynamicValueAction& action)
{
    forEachMatching(value, TriggerDictTypeIs("DataSelectionNode"), action);
}

void forEachAction(DynamicValue& value, const DynamicValueAction& action)
{
    forEachMatching(value, TriggerDictTypeIs("DataAction.*"), action);
}

void forEachNode(DynamicValue& value, const DynamicValueAction& action)
{
    forEachMatching(value, triggerIsDict, action);
}

// Reads that leave no empty member behind: a stack created by an earlier step
// has no "uid", and an empty one would not translate.
std::uint64_t uidOf(const DynamicValue& node)
{
    return node.hasMember("uid") ? valueOr<std::uint64_t>(node.at("uid")) : 0;
}

std::uint64_t selectionOf(const DynamicValue& action)
{
    return action.hasMember("selection") ? valueOr<PaintData::DataWeakRefBase>(action.at("selection")).uid : 0;
}

} // namespace

void SharedNodeSelectionUpdater::run(DynamicValue& root)
{
    forEachMaterialStack(root, [this](DynamicValue& stack) { registerStack(stack); });
    if (selectionsByUid.empty())
        return;
    forEachMaterialStack(root, [this](DynamicValue& stack) { collectStackReferences(stack); });
    if (!sharedFound)
        return;
    forEachNode(root, [this](DynamicValue& node) { updateMaxUid(node); });

    // Appending to a "selections" array may move the selection nodes entries
    // point at, so every snapshot is taken before the first copy.
    for (auto& [uid, entry] : selectionsByUid) {
        if (!entry.references.empty())
            entry.snapshot = *entry.node;
        entry.node = nullptr;
    }
    for (const std::uint64_t selectionUid : selectionOrder) {
        SelectionEntry& entry = selectionsByUid.at(selectionUid);
        for (auto& [stackUid, copyUid] : entry.references) {
            const auto stack = stacksByUid.find(stackUid);
            // References from a stack without uid have no stack to copy into.
            if (stack == stacksByUid.end())
                continue;
            DynamicValue* selections = PaintDataUpgrade::arrayMember(*stack->second, "selections");
            if (!selections)
                continue;
            selections->append(DynamicValue());
            DynamicValue& copy = selections->element(selections->size() - 1);
            cloneSelection(copy, entry);
            copyUid = uidOf(copy);
        }
    }
    forEachMaterialStack(root, [this](DynamicValue& stack) { retargetStackReferences(stack); });
}

void SharedNodeSelectionUpdater::registerStack(DynamicValue& stack)
{
    const std::uint64_t uid = uidOf(stack);
    if (uid == 0)
        return;
    stacksByUid.try_emplace(uid, &stack);
    forEachSelectionNode(stack, [this, uid](DynamicValue& selection) { registerSelection(selection, uid); });
}

void SharedNodeSelectionUpdater::registerSelection(DynamicValue& selection, std::uint64_t ownerStack)
{
    const std::uint64_t uid = uidOf(selection);
    const auto [it, inserted] = selectionsByUid.try_emplace(uid);
    if (!inserted)
        return;
    it->second.node = &selection;
    it->second.ownerStack = ownerStack;
    selectionOrder.push_back(uid);
}

void SharedNodeSelectionUpdater::collectStackReferences(DynamicValue& stack)
{
    const std::uint64_t uid = uidOf(stack);
    forEachAction(stack.member("stack"), [this, uid](DynamicValue& action) { collectActionReference(action, uid); });
}

void SharedNodeSelectionUpdater::collectActionReference(DynamicValue& action, std::uint64_t stackUid)
{
    SelectionEntry* entry = foreignSelectionOf(action, stackUid);
    if (!entry)
        return;
    sharedFound = true;
    entry->references.try_emplace(stackUid, 0);
}

SharedNodeSelectionUpdater::SelectionEntry* SharedNodeSelectionUpdater::foreignSelectionOf(DynamicValue& action,
                                                                                          std::uint64_t stackUid)
{
    const std::uint64_t reference = selectionOf(action);
    if (reference == 0)
        return nullptr;
    const auto found = selectionsByUid.find(reference);
    if (found == selectionsByUid.end() || found->second.ownerStack == stackUid)
        return nullptr;
    return &found->second;
}

void SharedNodeSelectionUpdater::updateMaxUid(DynamicValue& node)
{
    if (node.hasMember("uid"))
        maxUid = std::max(maxUid, uidOf(node));
}

void SharedNodeSelectionUpdater::cloneSelection(DynamicValue& copy, const SelectionEntry& entry)
{
    copy = entry.snapshot;
    forEachNode(copy, [this](DynamicValue& node) { assignNewUid(node); });
}

void SharedNodeSelectionUpdater::assignNewUid(DynamicValue& node)
{
    if (node.hasMember("uid"))
        node.member("uid") = ++maxUid;
}

void SharedNodeSelectionUpdater::retargetStackReferences(DynamicValue& stack)
{
    const std::uint64_t uid = uidOf(stack);
    forEachAction(stack.member("stack"), [this, uid](DynamicValue& action) { retargetActionReference(action, uid); });
}

void SharedNodeSelectionUpdater::retargetActionReference(DynamicValue& action, std::uint64_t stackUid)
{
    const SelectionEntry* entry = foreignSelectionOf(action, stackUid);
    if (!entry)
        return;
    const auto copy = entry->references.find(stackUid);
    if (copy != entry->references.end() && copy->second != 0)
        action.member("selection") = PaintData::DataWeakRefBase{copy->second};
}

} // namespace Zdk
