#include "paintengine/seams/EngineLayerBase.h"

#include "paintengine/seams/EngineMaterial.h"

#include <functional>

namespace Zdk::PaintEngine {

EngineTileSet EngineLayerBase::uvTileMask() const
{
    const EngineMaterial* material = engineMaterialOf(this);
    const std::size_t slots =
        material && material->tiles().usesUvTiles ? std::max<std::size_t>(material->tiles().slots.size(), 1) : 1;
    EngineTileSet mask(slots);
    if (ownMask_.empty()) {
        mask.set();
    } else {
        for (std::size_t i = 0; i < slots && i < ownMask_.size(); ++i)
            mask[i] = ownMask_[i];
    }
    for (EngineCompositingBase* o = compositingParent(); o; o = o->compositingParent()) {
        if (o->isLayer()) {
            EngineTileSet above = static_cast<const EngineLayerBase*>(o)->uvTileMask();
            above.resize(slots, false);
            mask &= above;
            break;
        }
    }
    return mask;
}

EngineStackLayers::DagBranch::DagBranch(EngineStackLayers& stack, std::uint64_t key)
    : EngineCompositingBase::DagBranch(stack, key)
{
    chain();
}

void EngineStackLayers::DagBranch::chain()
{
    auto& stack = static_cast<EngineStackLayers&>(owner());
    EngineDagZezuro* current = &input;
    for (EngineCompositingBase* child : stack.children_) {
        auto [childInput, childOutput] = child->dagZezuros(key());
        childInput->connect(current);
        current = childOutput;
    }
    output.connect(current);
}

void EngineStackLayers::setChildren(std::vector<EngineCompositingBase*> children)
{
    children_ = std::move(children);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->setStackIndex(std::int32_t(i));
    for (const auto& [key, branch] : branches())
        static_cast<DagBranch&>(*branch).chain();
}

void EngineStackLayers::forEachChild(const ChildVisitor& visitor, std::uint32_t first, std::uint32_t last)
{
    if (!visitor)
        throw std::bad_function_call();
    for (std::uint32_t i = first; i < last && i < children_.size(); ++i)
        visitor(*children_[i]);
}

EngineCompositingBase::DagBranch* EngineStackLayers::createDagBranch(std::uint64_t key)
{
    return new DagBranch(*this, key);
}

} // namespace Zdk::PaintEngine
