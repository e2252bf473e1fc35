#include "paintengine/graph/EngineActionAnchor.h"

namespace Zdk::PaintEngine {

EngineActionAnchor::DagBranch::DagBranch(EngineActionAnchor& anchor, std::uint64_t key)
    : EngineActionBase::DagBranch(anchor, key)
{
    result.connect(&input);
}

EngineCompositingBase::DagBranch* EngineActionAnchor::createDagBranch(std::uint64_t key)
{
    return new DagBranch(*this, key);
}

} // namespace Zdk::PaintEngine
