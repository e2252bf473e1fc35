#include "paintengine/graph/EngineObjectBase.h"

#include "paintengine/graph/EngineObjectRegistry.h"

#include "paintdata/DataObjectBase.h"
#include "paintdata/model/MemberCopy.h"
#include "zdkqt/MurmurHash.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace Zdk::PaintEngine {

EngineMemberRef::EngineMemberRef(EngineObjectBase* object, const EngineMemberRef* inner)
    : key(inner ? inner->key : EngineMemberKey{}), object(object), inner(inner)
{
}

const EngineMemberRef& EngineMemberRef::origin() const
{
    const EngineMemberRef* r = this;
    while (r->inner)
        r = r->inner;
    return *r;
}

EngineObjectBase::EngineObjectBase(EngineObjectBase* owner, PaintData::DataObjectBase* data)
    : owner_(owner), data_(data), dataId_(data ? data->uid : 0), salt_(owner ? owner->salt_ : 0)
{
}

EngineObjectBase::~EngineObjectBase()
{
    if (owner_) {
        auto it = owner_->children_.find(key());
        if (it != owner_->children_.end() && it->second == this)
            owner_->children_.erase(it);
    }
    // Instances outlive their primary object with unlinked hooks.
    instances_.clear();
    children_.clear();
    // The auto-unlink hook leaves the primary's instance list by itself.
}

void EngineObjectBase::applyMemberUpdates(const EngineObjectUpdate& update)
{
    const Members* table = members();
    for (const EngineMemberChange& change : update.changes) {
        const EngineMemberValue value{&update, update.context, update.source, &change};
        if (table) {
            table->beforeChange({this, change.type, change.index}, value);
            for (EngineObjectBase& instance : instances_)
                table->beforeChange({&instance, change.type, change.index}, value);
        }
        if (data_ && update.source)
            copyMember(data_, update.source, change.type, change.index);
        if (table) {
            table->afterChange({this, change.type, change.index}, value);
            for (EngineObjectBase& instance : instances_)
                table->afterChange({&instance, change.type, change.index}, value);
        }
    }
    if (!table) {
        onDataChanged(update);
        for (EngineObjectBase& instance : instances_)
            instance.onDataChanged(update);
    }
}

void EngineObjectBase::onDataChanged(const EngineObjectUpdate&) {}

void EngineObjectBase::postToDocument(const EngineMemberRef& reference)
{
    if (!owner_)
        throw std::logic_error("a change notification reached an engine object without owner");
    owner_->postToDocument(EngineMemberRef(this, &reference, reference.key));
}

void EngineObjectBase::onStateChanged(const EngineBuildContext*, std::uint32_t) {}

void EngineObjectBase::attach(const EngineBuildContext& context)
{
    if (owner_ && !owner_->children_.contains(key())) {
        if (owner_->children_.size() >= owner_->children_.max_size())
            throw std::length_error("map/set too long");
        owner_->children_.emplace(key(), this);
    }
    if (salt_ != 0 && context.objects) {
        if (EngineObjectBase* primary = context.objects->find(dataId_); primary && primary != this)
            primary->instances_.push_back(*this);
    }
    if (const Members* table = members())
        table->initializeAll(*this, context);
}

void EngineObjectBase::mixSalt(std::uint64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    const std::uint32_t high = murmurHash3_x86_32(bytes, 8, std::uint32_t(salt_ >> 32));
    const std::uint32_t low = murmurHash3_x86_32(bytes, 8, std::uint32_t(salt_));
    salt_ = (std::uint64_t(high) << 32) | low;
}

void EngineObjectBase::addChild(EngineObjectBase* child)
{
    children_.emplace(child->key(), child);
}

void EngineObjectBase::removeChild(std::uint64_t key)
{
    children_.erase(key);
}

bool EngineObjectBase::takeSubtreeChanged()
{
    const bool changed = subtreeChanged_ != 0;
    subtreeChanged_ = 0;
    return changed;
}

void EngineObjectBase::markAncestorsChanged()
{
    for (EngineObjectBase* o = owner_; o && !o->subtreeChanged_; o = o->owner_)
        o->subtreeChanged_ = 1;
}

void EngineObjectBase::addToAncestorTally(std::int64_t delta)
{
    for (EngineObjectBase* o = owner_; o; o = o->owner_)
        o->subtreeTally_ += delta;
}

void EngineObjectBase::broadcastState(const EngineBuildContext* context, std::uint32_t flags)
{
    // Pre-order with an explicit stack; children are pushed in reverse so
    // that they are visited in ascending key order.
    std::vector<EngineObjectBase*> stack{this};
    while (!stack.empty()) {
        EngineObjectBase* o = stack.back();
        stack.pop_back();
        o->onStateChanged(context, flags);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->second);
    }
}

void EngineObjectHollow::onDataChanged(const EngineObjectUpdate&)
{
    CommitPushDirty::post(*this);
}

void CommitPushDirty::post(EngineObjectBase& object)
{
    object.postToDocument(EngineMemberRef({0, ~std::uint64_t(0)}, &object));
}

} // namespace Zdk::PaintEngine
