#pragma once
// The base of every engine object that mirrors a data object of the paint
// document: its place in the ownership tree, its key in the object registry
// (salt XOR data identifier), a pointer to the engine's own mirror copy of the
// data object, and the reflected-member machinery through which a change of
// one member reaches the engine code that cares about it. Change
// notifications travel up the ownership tree (postToDocument); broadcast
// state travels down it (broadcastState).
//
// Everything here runs on the render thread, inside the engine's update
// step, without locks.
#include <boost/intrusive/list.hpp>
#include <boost/noncopyable.hpp>

#include <cstdint>
#include <map>
#include <span>

namespace Zdk {
struct TypeDescription;
namespace PaintData {
class DataObjectBase;
}
} // namespace Zdk

namespace Zdk::PaintEngine {

class EngineObjectBase;
class EngineObjectRegistry;
class EngineFactoryMap;

// What registration, member initialisation and member callables receive.
struct EngineBuildContext {
    EngineObjectRegistry* objects = nullptr;
    const EngineFactoryMap* factories = nullptr;
    // The data document that holds the values being applied (null outside an update).
    const PaintData::DataObjectBase* document = nullptr;
    // The engine core that drives the update; opaque to this layer.
    void* core = nullptr;
};

// The key of a change notification. The low 32 bits of levelMask are a
// signed level: 0 a full change, bit 0 set when the change only appended
// elements to a list (consumers may render incrementally). Receivers that
// gather notifications AND the levels and OR the channel masks.
struct EngineMemberKey {
    std::uint64_t levelMask = 0;
    std::uint64_t channelMask = ~std::uint64_t(0);

    std::int32_t level() const { return std::int32_t(std::uint32_t(levelMask)); }
};

// A notification on its way up: the key, the object it passes through and
// the reference one level further down that caused it (null at the origin).
struct EngineMemberRef {
    EngineMemberKey key;
    EngineObjectBase* object = nullptr;
    const EngineMemberRef* inner = nullptr;

    EngineMemberRef(EngineMemberKey key, EngineObjectBase* object) : key(key), object(object) {}
    // Takes the given key, or inner's without one.
    EngineMemberRef(EngineObjectBase* object, const EngineMemberRef* inner);
    EngineMemberRef(EngineObjectBase* object, const EngineMemberRef* inner, EngineMemberKey key)
        : key(key), object(object), inner(inner)
    {
    }
    // The object where the change started (the end of the inner chain).
    const EngineMemberRef& origin() const;
};

// One recorded change of one member of one data object.
struct EngineMemberChange {
    std::uint64_t dataId = 0;
    const TypeDescription* type = nullptr;
    std::uint32_t index = 0;

    bool operator==(const EngineMemberChange&) const = default;
};

// The changes of one data object with the data object that holds the new values.
struct EngineObjectUpdate {
    const EngineBuildContext* context = nullptr;
    std::span<const EngineMemberChange> changes;
    const PaintData::DataObjectBase* source = nullptr;
};

// One member of one engine object.
struct EngineMemberSlot {
    EngineObjectBase* object = nullptr;
    const TypeDescription* type = nullptr;
    std::uint32_t index = 0;
};

// The change being applied to a member.
struct EngineMemberValue {
    const EngineObjectUpdate* update = nullptr;
    const EngineBuildContext* context = nullptr;
    const PaintData::DataObjectBase* source = nullptr;
    const EngineMemberChange* change = nullptr;

    const EngineObjectUpdate& object() const { return *update; }
    const EngineBuildContext& value() const { return *context; }
};

// The table of the reflected members of one engine class (see EngineObjectMembers.h).
class Members : boost::noncopyable {
public:
    virtual ~Members() = default;
    virtual void initializeAll(EngineObjectBase& object, const EngineBuildContext& context) const = 0;
    virtual void beforeChange(const EngineMemberSlot& slot, const EngineMemberValue& value) const = 0;
    virtual void afterChange(const EngineMemberSlot& slot, const EngineMemberValue& value) const = 0;
};

using EngineInstanceHook = boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

class EngineObjectBase : public EngineInstanceHook, boost::noncopyable {
public:
    using Members = PaintEngine::Members;
    using InstanceList = boost::intrusive::list<EngineObjectBase, boost::intrusive::base_hook<EngineInstanceHook>,
                                                boost::intrusive::constant_time_size<false>>;

    // Registers nothing; the creator mixes the salt, registers and attaches.
    EngineObjectBase(EngineObjectBase* owner, PaintData::DataObjectBase* data);
    virtual ~EngineObjectBase();

    // Copies the member changes into the mirror, around the member table's
    // before and after reactions (for this object, then for its instances).
    virtual void applyMemberUpdates(const EngineObjectUpdate& update);
    // Reached for changes that no member table declares, and once per update
    // by objects without a table. Does nothing here.
    virtual void onDataChanged(const EngineObjectUpdate& update);
    // Forwards the notification to the owner with this object in the chain.
    // The root and the objects that consume notifications override it.
    virtual void postToDocument(const EngineMemberRef& reference);
    virtual void onStateChanged(const EngineBuildContext* context, std::uint32_t flags);
    // Enters the children map of the owner, the instance list of the primary
    // object (salted objects) and initialises the reflected members.
    virtual void attach(const EngineBuildContext& context);
    virtual bool isCompositing() const { return false; }
    virtual const Members* members() const { return nullptr; }

    std::uint64_t key() const { return salt_ ^ dataId_; }
    EngineObjectBase* owner() const { return owner_; }
    PaintData::DataObjectBase* data() const { return data_; }
    std::uint64_t dataId() const { return dataId_; }
    std::uint64_t salt() const { return salt_; }
    const std::map<std::uint64_t, EngineObjectBase*>& children() const { return children_; }
    const InstanceList& instances() const { return instances_; }
    std::int64_t subtreeTally() const { return subtreeTally_; }
    bool subtreeChanged() const { return subtreeChanged_ != 0; }

    // Folds an 8-byte value into the salt (before registration).
    void mixSalt(std::uint64_t value);
    // Inserts the child under its key unless the key is present.
    void addChild(EngineObjectBase* child);
    void removeChild(std::uint64_t key);
    bool takeSubtreeChanged();
    // Sets subtreeChanged on every owner up to the first one already marked.
    void markAncestorsChanged();
    // Adds delta to the tally of every ancestor (not this object).
    void addToAncestorTally(std::int64_t delta);
    // onStateChanged on this object and its descendants, pre-order, children by key.
    void broadcastState(const EngineBuildContext* context, std::uint32_t flags);

private:
    EngineObjectBase* owner_;
    std::map<std::uint64_t, EngineObjectBase*> children_;
    PaintData::DataObjectBase* data_;
    std::uint64_t dataId_;
    std::uint64_t salt_;
    std::uint8_t subtreeChanged_ = 0;
    std::int64_t subtreeTally_ = 0;
    InstanceList instances_;
};

// An engine mirror without behaviour of its own: any change of its data posts
// a whole-object change.
class EngineObjectHollow : public EngineObjectBase {
public:
    using EngineObjectBase::EngineObjectBase;
    void onDataChanged(const EngineObjectUpdate& update) override;
};

// The member-entry callable whose only effect is a whole-object change
// notification (level 0, every channel) from the object.
struct CommitPushDirty {
    template <class Object, class Value>
    void operator()(Object& object, const Value&) const
    {
        post(object);
    }
    static void post(EngineObjectBase& object);
};

} // namespace Zdk::PaintEngine
