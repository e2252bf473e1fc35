#pragma once
// Gives every material stack its own copy of the selections its actions share
// with other stacks: the copy gets fresh uids, joins the stack's selections,
// and the stack's actions are pointed at it.

#include "paintdata/encoding/DynamicValue.h"

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Zdk {

class SharedNodeSelectionUpdater : private boost::noncopyable
{
public:
    void run(DynamicValue& root);

private:
    struct SelectionEntry
    {
        // Valid until the copy pass starts; read through the snapshot afterwards.
        DynamicValue* node = nullptr;
        DynamicValue snapshot;
        std::uint64_t ownerStack = 0;
        // Referring stack uid -> uid of that stack's copy (0 until made).
        std::map<std::uint64_t, std::uint64_t> references;
    };

    void registerStack(DynamicValue& stack);
    void registerSelection(DynamicValue& selection, std::uint64_t ownerStack);
    void collectStackReferences(DynamicValue& stack);
    void collectActionReference(DynamicValue& action, std::uint64_t stackUid);
    // The selection `action` refers to when another stack than `stackUid` owns it.
    SelectionEntry* foreignSelectionOf(DynamicValue& action, std::uint64_t stackUid);
    void updateMaxUid(DynamicValue& node);
    void cloneSelection(DynamicValue& copy, const SelectionEntry& entry);
    void assignNewUid(DynamicValue& node);
    void retargetStackReferences(DynamicValue& stack);
    void retargetActionReference(DynamicValue& action, std::uint64_t stackUid);

    std::map<std::uint64_t, DynamicValue*> stacksByUid;
    std::unordered_map<std::uint64_t, SelectionEntry> selectionsByUid;
    // Uids of selectionsByUid in registration order: the copies are made in
    // this order, so their fresh uids do not depend on hashing.
    std::vector<std::uint64_t> selectionOrder;
    bool sharedFound = false;
    std::uint64_t maxUid = 0;
};

} // namespace Zdk
