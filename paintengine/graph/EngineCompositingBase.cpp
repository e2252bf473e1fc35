#include "paintengine/graph/EngineCompositingBase.h"

#include "paintengine/seams/EngineDocument.h"
#include "paintengine/seams/EngineMaterial.h"
#include "paintengine/seams/EngineMaterialStack.h"

#include <vector>

namespace Zdk::PaintEngine {

EngineCompositingBase::DagBranch::DagBranch(EngineCompositingBase& owner, std::uint64_t key) : owner_(&owner), key_(key)
{
    owner.branches_[key].reset(this);
}

EngineCompositingBase::DagBranch::~DagBranch() = default;

EngineCompositingBase::EngineCompositingBase(EngineObjectBase* owner, PaintData::DataObjectBase* data)
    : EngineObjectBase(owner, data), compositingParent_(nullptr), materialStack_(nullptr)
{
    for (EngineObjectBase* o = owner; o; o = o->owner()) {
        if (o->isCompositing()) {
            compositingParent_ = static_cast<EngineCompositingBase*>(o);
            break;
        }
    }
    materialStack_ = compositingParent_ ? compositingParent_->materialStack_ : materialStackAbove(this);
    depth_ = compositingParent_ ? compositingParent_->depth_ + 1 : 0;
}

EngineCompositingBase::~EngineCompositingBase()
{
    while (!readers_.empty())
        readers_.pop_front();
    while (!nodes_.empty())
        nodes_.pop_front();
    // Branches go in ascending key order; each unlinks its zezuros' users.
    while (!branches_.empty()) {
        auto first = branches_.begin();
        std::unique_ptr<DagBranch> branch = std::move(first->second);
        branches_.erase(first);
        branch.reset();
    }
}

void EngineCompositingBase::postToDocument(const EngineMemberRef& reference)
{
    pending_.combine(reference.key.level(), reference.key.channelMask);
    if (!pending_.isNone())
        markAncestorsChanged();
}

void EngineCompositingBase::onStateChanged(const EngineBuildContext*, std::uint32_t flags)
{
    if (flags & 8) {
        for (EngineDagNodeBase& node : nodes_)
            node.markTilesChanged();
    }
    if (flags & 0x10) {
        for (EngineDagNodeBase& node : nodes_)
            node.markTileMaskChanged();
    }
}

void EngineCompositingBase::forEachChild(const ChildVisitor&, std::uint32_t, std::uint32_t) {}

EngineTileSet EngineCompositingBase::influenceRegion(std::uint64_t&, const EngineRenderContext*)
{
    return {};
}

void EngineCompositingBase::updateDagBranches(const EngineBuildContext*)
{
    for (auto& [key, branch] : branches_)
        branch->update(pending_);
}

std::int32_t EngineCompositingBase::referenceMode(const EngineCompositingBase*) const
{
    return compositingParent_ ? compositingParent_->referenceMode(this) : 0;
}

EngineCompositingBase::DagBranch& EngineCompositingBase::dagBranch(std::uint64_t key)
{
    if (auto it = branches_.find(key); it != branches_.end())
        return *it->second;
    DagBranch* branch = createDagBranch(key);
    if (compositingParent_)
        compositingParent_->ensureDagBranch(key);
    return *branch;
}

std::pair<EngineDagZezuro*, EngineDagZezuro*> EngineCompositingBase::dagZezuros(std::uint64_t key)
{
    DagBranch& branch = dagBranch(key);
    return {&branch.input, &branch.output};
}

EngineCompositingBase::DagBranch* EngineCompositingBase::findBranch(std::uint64_t key) const
{
    auto it = branches_.find(key);
    return it == branches_.end() ? nullptr : it->second.get();
}

void EngineCompositingBase::flushPending(const EngineBuildContext* context)
{
    if (pending_.isNone())
        return;
    updateDagBranches(context);
    pending_ = {};
}

void EngineCompositingBase::applyChangeToNodes(const PendingChange& change)
{
    const EngineTileSet everyTile;
    for (EngineDagNodeBase& node : nodes_)
        node.applyChange(change, everyTile);
}

void EngineCompositingBase::attachNode(EngineDagNodeBase& node)
{
    nodes_.push_back(node);
}

void EngineCompositingBase::attachReader(EngineReaderLink& link)
{
    link.unlink();
    readers_.push_back(link);
}

bool EngineCompositingBase::markVisited(std::int32_t generation)
{
    const bool visited = visitMark_ == generation;
    visitMark_ = generation;
    return visited;
}

void EngineCompositingBase::prepareRenderPass(std::uint64_t stamp)
{
    if (stamp == renderPassStamp_)
        return;
    renderPassStamp_ = stamp;
    for (EngineDagNodeBase& node : nodes_)
        node.orderingKey = {depth_ + 1, 0};
    if (nodes_.empty())
        return;
    for (auto& [key, branch] : branches_) {
        EngineDagNodeBase* node = branch->output.source() ? branch->output.source()->resolveWithinObject() : nullptr;
        if (node && node->owner() == this)
            node->orderingKey = {depth_, std::uint32_t(stackIndex_ == -1 ? 0 : stackIndex_)};
    }
}

void EngineCompositingBase::adjustCachedResultCount(std::int64_t delta)
{
    cachedResultCount_ += delta;
    addToAncestorTally(delta);
}

EngineMaterialStack* materialStackAbove(const EngineObjectBase* object)
{
    for (EngineObjectBase* o = object ? object->owner() : nullptr; o; o = o->owner()) {
        if (auto* stack = dynamic_cast<EngineMaterialStack*>(o))
            return stack;
    }
    return nullptr;
}

EngineCompositingBase* compositingOf(EngineObjectBase* object)
{
    for (EngineObjectBase* o = object; o; o = o->owner()) {
        if (o->isCompositing())
            return static_cast<EngineCompositingBase*>(o);
    }
    return nullptr;
}

const PaintData::DataMaterialStack* materialStackDataOf(const EngineCompositingBase* compositing)
{
    EngineMaterialStack* stack = compositing ? compositing->materialStack() : nullptr;
    return stack ? stack->stackData() : nullptr;
}

const PaintData::DataMaterialStack* materialStackDataAbove(EngineObjectBase* object)
{
    return materialStackDataOf(compositingOf(object));
}

EngineMaterial* engineMaterialOf(const EngineCompositingBase* compositing)
{
    EngineMaterialStack* stack = compositing ? compositing->materialStack() : nullptr;
    return stack ? stack->material() : nullptr;
}

EngineDocument* engineDocumentOf(const EngineCompositingBase* compositing)
{
    EngineMaterial* material = engineMaterialOf(compositing);
    return material ? material->document() : nullptr;
}

void broadcastChange(EngineObjectBase& object, const PendingChange& change)
{
    std::vector<EngineObjectBase*> stack{&object};
    while (!stack.empty()) {
        EngineObjectBase* o = stack.back();
        stack.pop_back();
        o->postToDocument(EngineMemberRef({std::uint64_t(std::uint32_t(change.levelMask)), change.channelMask}, o));
        if (o->isCompositing())
            static_cast<EngineCompositingBase*>(o)->applyChangeToNodes(change);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->second);
    }
}

} // namespace Zdk::PaintEngine
