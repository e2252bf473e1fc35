#pragma once
// Lets one place of the compositing tree read the result of another
// compositing object, its source, named by identity in the reference's data.
// The reference watches that identity, checks that the source is compositing
// and that reading it cannot make a loop, and offers one zezuro per channel
// linked to the output of the source's branch for that channel. Whenever the
// source, the reference's members or the source's presence change, the
// reference drops its zezuros (invalidating everything that read through
// them) and connects again on demand.
#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineObjectMembers.h"
#include "paintengine/graph/EngineObjectRegistry.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zdk::PaintData {
class DataReference;
}

namespace Zdk::PaintEngine {

class EngineReference : public EngineObjectBase {
public:
    struct Members : MembersBase<EngineReference, 3> {
        Members();
    };

    EngineReference(EngineObjectBase* owner, PaintData::DataReference* data);
    ~EngineReference() override;

    void postToDocument(const EngineMemberRef& reference) override;
    void onStateChanged(const EngineBuildContext* context, std::uint32_t flags) override;
    const EngineObjectBase::Members* members() const override;

    void connectChannels(std::uint64_t mask);
    EngineDagZezuro& channelZezuro(std::uint64_t key);
    EngineDagNodeBase* channelNode(std::uint64_t key);
    EngineDagZezuro* channelSlot(std::uint64_t key) const { return channels_[slotOf(key)].get(); }
    std::uint64_t mapChannelKey(std::uint64_t key) const;
    void resetChannels();
    bool isConnectedMode() const { return effectiveMode_ != 0; }
    bool hasSource() const;
    EngineCompositingBase* sourceCompositing() const;
    void onSourceEvent(const EngineBuildContext& context);
    // Posts an everything-changed notification to itself.
    void invalidate();

    // True when reading `source` from inside `host` makes no loop.
    static bool canConnect(EngineCompositingBase* source, EngineCompositingBase* host);

    EngineCompositingBase* host() const { return host_; }
    std::int32_t contextMode() const { return contextMode_; }
    std::int32_t effectiveMode() const { return effectiveMode_; }
    bool connectAttempted() const { return connectAttempted_; }
    EngineObjectWatcher& sourceWatcher() { return sourceWatcher_; }
    const PaintData::DataReference& referenceData() const;

    EngineReaderLink readerHook{this};

private:
    std::size_t slotOf(std::uint64_t key) const;
    void connectChannel(std::size_t slot, std::uint64_t key);
    void report(const char* tail) const;

    EngineCompositingBase* host_;
    EngineObjectWatcher sourceWatcher_;
    std::int32_t contextMode_ = 0;
    std::int32_t effectiveMode_ = 0;
    std::array<std::unique_ptr<EngineDagZezuro>, 64> channels_;
    bool connectAttempted_ = false;
};

} // namespace Zdk::PaintEngine
