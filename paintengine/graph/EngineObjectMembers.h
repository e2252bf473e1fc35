#pragma once
// Reflected-member tables of engine classes. A class with reflected members
// has a nested `Members` deriving from MembersBase<Class, N>, one entry per
// member of its data type in the order of that type's member list, and
// returns one static instance from `members()`. An entry holds up to three
// callables:
//   apply (object, context)  brings the object in line with the member's value in its mirror;
//   before (object, value)   sees the change while the mirror still holds the old value;
//   after (object, value)    reacts after the copy.
// Changes of members declared by a base data type go to the base class's
// table; a change that no table in the chain declares ends in onDataChanged.
#include "paintengine/graph/EngineObjectBase.h"

#include "paintdata/TypeDescription.h"

#include <array>
#include <cstddef>
#include <functional>

namespace Zdk::PaintEngine {

template <class Class, std::size_t N>
class MembersBase : public Members {
public:
    struct Entry {
        std::function<void(Class&, const EngineBuildContext&)> apply;
        std::function<void(Class&, const EngineMemberValue&)> before;
        std::function<void(Class&, const EngineMemberValue&)> after;
    };

    // `type` is the data class that the engine class mirrors; its member
    // list must have N entries. `baseTable` is the engine base class's table.
    MembersBase(const TypeDescription* type, const Members* baseTable) : type_(type), base_(baseTable) {}

    Entry& entry(std::size_t index) { return entries_.at(index); }
    const TypeDescription* type() const { return type_; }

    void initializeAll(EngineObjectBase& object, const EngineBuildContext& context) const override
    {
        if (base_)
            base_->initializeAll(object, context);
        for (const Entry& e : entries_) {
            if (e.apply)
                e.apply(static_cast<Class&>(object), context);
        }
    }

    void beforeChange(const EngineMemberSlot& slot, const EngineMemberValue& value) const override
    {
        if (slot.type == type_) {
            if (slot.index < N && entries_[slot.index].before)
                entries_[slot.index].before(static_cast<Class&>(*slot.object), value);
        } else if (base_) {
            base_->beforeChange(slot, value);
        }
    }

    void afterChange(const EngineMemberSlot& slot, const EngineMemberValue& value) const override
    {
        if (slot.type == type_) {
            if (slot.index >= N)
                return;
            const Entry& e = entries_[slot.index];
            if (e.apply)
                e.apply(static_cast<Class&>(*slot.object), *value.context);
            if (e.after)
                e.after(static_cast<Class&>(*slot.object), value);
        } else if (base_) {
            base_->afterChange(slot, value);
        } else {
            slot.object->onDataChanged(*value.update);
        }
    }

private:
    const TypeDescription* type_;
    const Members* base_;
    std::array<Entry, N> entries_{};
};

} // namespace Zdk::PaintEngine
