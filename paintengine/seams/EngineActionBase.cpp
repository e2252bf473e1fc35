#include "paintengine/seams/EngineActionBase.h"

#include "paintengine/seams/EngineLayerBase.h"

#include "paintdata/DataActions.h"

namespace Zdk::PaintEngine {

EngineActionBase::DagBranch::DagBranch(EngineActionBase& action, std::uint64_t key)
    : EngineCompositingBase::DagBranch(action, key)
{
    linkOutput();
    linkSelection();
}

EngineActionBase::DagBranch::~DagBranch() = default;

void EngineActionBase::DagBranch::linkOutput()
{
    auto& action = static_cast<EngineActionBase&>(owner());
    output.connect(action.appliesTo(key()) ? &result : &input);
}

void EngineActionBase::DagBranch::linkSelection()
{
    auto& action = static_cast<EngineActionBase&>(owner());
    auto* node = dynamic_cast<EngineSelectionNode*>(action.selectionWatcher_.target());
    selection.connect(node ? node->dagZezuros(0).second : nullptr);
}

EngineActionBase::Members::Members() : MembersBase(PaintData::DataActionBase::staticTypeDescription(), nullptr)
{
    const auto relink = [](EngineActionBase& action, const EngineMemberValue&) {
        action.relinkBranches();
        CommitPushDirty::post(action);
    };
    entry(0).after = relink; // enabled
    entry(1).after = relink; // channelTypes
    entry(2).apply = [](EngineActionBase& action, const EngineBuildContext& context) {
        if (context.objects)
            context.objects->watch(action.selectionWatcher_, action.actionData().selection.uid ^ action.salt());
    };
    entry(2).after = relink;
}

EngineActionBase::EngineActionBase(EngineObjectBase* owner, PaintData::DataActionBase* data)
    : EngineCompositingBase(owner, data)
{
    selectionWatcher_.setCallback([this](const EngineBuildContext&) { relinkBranches(); });
}

EngineActionBase::~EngineActionBase()
{
    selectionWatcher_.releaseCallback();
    selectionWatcher_.unwatch();
}

const EngineObjectBase::Members* EngineActionBase::members() const
{
    static const Members table;
    return &table;
}

const PaintData::DataActionBase& EngineActionBase::actionData() const
{
    return static_cast<const PaintData::DataActionBase&>(*data());
}

bool EngineActionBase::appliesTo(std::uint64_t key) const
{
    const auto& d = actionData();
    return d.enabled && (key == 0 || (key & d.channelTypes) != 0);
}

void EngineActionBase::relinkBranches()
{
    for (const auto& [key, branch] : branches()) {
        auto& b = static_cast<DagBranch&>(*branch);
        b.linkOutput();
        b.linkSelection();
    }
}

} // namespace Zdk::PaintEngine
