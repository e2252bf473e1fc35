#pragma once
// Stand-in for the action base of the engine document (subsystem 13, folder
// paintengine/): an action of a stack with its enabled flag, channel mask and
// selection, whose branch passes its input through when the action is off
// for a channel. Subsystem 13's action base replaces it.
#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineObjectMembers.h"
#include "paintengine/graph/EngineObjectRegistry.h"

#include <cstdint>

namespace Zdk::PaintData {
class DataActionBase;
}

namespace Zdk::PaintEngine {

class EngineActionBase : public EngineCompositingBase {
public:
    class DagBranch : public EngineCompositingBase::DagBranch {
    public:
        DagBranch(EngineActionBase& action, std::uint64_t key);
        // result goes before selection, then the compositing branch.
        ~DagBranch() override;
        // Links output to result when the action applies to the key, else to input.
        void linkOutput();
        void linkSelection();

        EngineDagZezuro selection{0};
        EngineDagZezuro result{0};
    };

    struct Members : MembersBase<EngineActionBase, 4> {
        Members();
    };

    EngineActionBase(EngineObjectBase* owner, PaintData::DataActionBase* data);
    ~EngineActionBase() override;
    const EngineObjectBase::Members* members() const override;

    const PaintData::DataActionBase& actionData() const;
    bool appliesTo(std::uint64_t key) const;
    EngineObjectWatcher& selectionWatcher() { return selectionWatcher_; }
    void relinkBranches();

private:
    EngineObjectWatcher selectionWatcher_;
};

} // namespace Zdk::PaintEngine
