#pragma once
// An action that does nothing to the image and exists to be referenced: its
// branch passes its input through for every channel, so that a reference to
// it reads the stack's content at the anchor's position.
#include "paintengine/seams/EngineActionBase.h"

namespace Zdk::PaintEngine {

class EngineActionAnchor : public EngineActionBase {
public:
    class DagBranch : public EngineActionBase::DagBranch {
    public:
        DagBranch(EngineActionAnchor& anchor, std::uint64_t key);
        void update(const PendingChange&) override {}
    };

    using EngineActionBase::EngineActionBase;
    EngineCompositingBase::DagBranch* createDagBranch(std::uint64_t key) override;
};

} // namespace Zdk::PaintEngine
