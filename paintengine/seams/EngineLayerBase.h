#pragma once
// Stand-ins for the layer bases of the engine document (subsystem 13,
// folder paintengine/): what the graph asks of layers, layer stacks and
// selection nodes. A layer answers isLayer, gives its UV-tile mask and the
// reference mode of the objects below it; a layer stack chains its
// children's branches in stack order. Subsystem 13's layers, stacks and
// selections, made from the document's data, replace them.
#include "paintengine/graph/EngineCompositingBase.h"

#include <cstdint>
#include <vector>

namespace Zdk::PaintEngine {

class EngineLayerBase : public EngineCompositingBase {
public:
    using EngineCompositingBase::EngineCompositingBase;

    bool isLayer() const override { return true; }
    // One bit per UV tile the layer applies to, ANDed with the nearest
    // ancestor layer's mask; every tile when none was set.
    EngineTileSet uvTileMask() const;
    void setOwnTileMask(EngineTileSet mask) { ownMask_ = std::move(mask); }
    // 1 for the compositing object the layer owns itself, 2 for others.
    std::int32_t referenceMode(const EngineCompositingBase* child) const override
    {
        return child && child == ownContent_ ? 1 : 2;
    }
    void setOwnContent(const EngineCompositingBase* content) { ownContent_ = content; }

private:
    EngineTileSet ownMask_;
    const EngineCompositingBase* ownContent_ = nullptr;
};

// A stack of compositing children whose branches it chains in stack order.
class EngineStackLayers : public EngineCompositingBase {
public:
    using EngineCompositingBase::EngineCompositingBase;

    class DagBranch : public EngineCompositingBase::DagBranch {
    public:
        DagBranch(EngineStackLayers& stack, std::uint64_t key);
        void update(const PendingChange&) override {}
        // Links the children's branches again (after the stack changed).
        void chain();
    };

    // Children bottom first; sets each child's stack index and rechains every branch.
    void setChildren(std::vector<EngineCompositingBase*> children);
    const std::vector<EngineCompositingBase*>& stackChildren() const { return children_; }

    void forEachChild(const ChildVisitor& visitor, std::uint32_t first, std::uint32_t last) override;
    std::int32_t referenceMode(const EngineCompositingBase*) const override { return 2; }
    EngineCompositingBase::DagBranch* createDagBranch(std::uint64_t key) override;

private:
    std::vector<EngineCompositingBase*> children_;
};

class EngineSelectionNode : public EngineCompositingBase {
public:
    using EngineCompositingBase::EngineCompositingBase;
    std::int32_t referenceMode(const EngineCompositingBase*) const override { return 1; }
};

} // namespace Zdk::PaintEngine
