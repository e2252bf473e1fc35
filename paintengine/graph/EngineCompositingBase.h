#pragma once
// The base of every engine object that takes part in compositing (layers,
// stacks, actions, selection nodes, the sources of references): its place in
// the compositing tree, the material stack it works for, the graph nodes it
// owns, the references that read it, and one branch per channel key. A
// branch is the object's stable pair of connection points in the graph for
// one channel: an input zezuro the container links to whatever comes before
// the object, and an output zezuro the object links to its own result.
//
// Change notifications from member objects stop here: they are gathered in
// `pending` (levels ANDed, channel masks ORed) and handed to the branches by
// flushPending during the engine's walk over the object tree.
#include "paintengine/graph/EngineDag.h"
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/graph/EngineObjectBase.h"

#include <boost/intrusive/list.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace Zdk::PaintData {
class DataMaterialStack;
}

namespace Zdk::PaintEngine {

class EngineDocument;
class EngineMaterial;
class EngineMaterialStack;
class EngineReference;
class EngineRenderContext;

using EngineReaderHook = boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

// The hook through which a reference sits in the readers of its source.
struct EngineReaderLink {
    explicit EngineReaderLink(EngineReference* reference) : reference(reference) {}
    EngineReaderLink(const EngineReaderLink&) = delete;
    EngineReaderLink& operator=(const EngineReaderLink&) = delete;
    void unlink()
    {
        if (hook.is_linked())
            hook.unlink();
    }
    EngineReference* const reference;
    EngineReaderHook hook;
};

class EngineCompositingBase : public EngineObjectBase {
public:
    class DagBranch : boost::noncopyable {
    public:
        // Enters itself in the owner's branches under the key.
        DagBranch(EngineCompositingBase& owner, std::uint64_t key);
        // Destroys output, then input (each detaches its users).
        virtual ~DagBranch();
        virtual void update(const PendingChange& pending) = 0;

        EngineCompositingBase& owner() const { return *owner_; }
        std::uint64_t key() const { return key_; }
        // Members in this order so that output goes before input.
        EngineDagZezuro input{1};
        EngineDagZezuro output{1};

    private:
        EngineCompositingBase* owner_;
        std::uint64_t key_;
    };

    using NodeList =
        boost::intrusive::list<EngineDagNodeBase,
                               boost::intrusive::member_hook<EngineDagNodeBase, EngineNodeHook, &EngineDagNodeBase::ownerHook>,
                               boost::intrusive::constant_time_size<false>>;
    using ChildVisitor = std::function<void(EngineCompositingBase&)>;

    EngineCompositingBase(EngineObjectBase* owner, PaintData::DataObjectBase* data);
    ~EngineCompositingBase() override;

    void postToDocument(const EngineMemberRef& reference) override;
    void onStateChanged(const EngineBuildContext* context, std::uint32_t flags) override;
    bool isCompositing() const override { return true; }
    // Compositing children at positions [first, last) in stack order.
    virtual void forEachChild(const ChildVisitor& visitor, std::uint32_t first, std::uint32_t last);
    // The UV tiles the object affects; the empty set here.
    virtual EngineTileSet influenceRegion(std::uint64_t& value, const EngineRenderContext* context);
    virtual bool isLayer() const { return false; }
    virtual DagBranch* createDagBranch(std::uint64_t key) = 0;
    virtual void updateDagBranches(const EngineBuildContext* context);
    virtual void ensureDagBranch(std::uint64_t key) { dagBranch(key); }
    // How a reference whose source lies at or below this object connects:
    // 0 undecided, 1 one channel-independent connection, 2 one per channel.
    virtual std::int32_t referenceMode(const EngineCompositingBase* child) const;

    DagBranch& dagBranch(std::uint64_t key);
    std::pair<EngineDagZezuro*, EngineDagZezuro*> dagZezuros(std::uint64_t key);
    DagBranch* findBranch(std::uint64_t key) const;
    void flushPending(const EngineBuildContext* context);
    void applyChangeToNodes(const PendingChange& change);
    void attachNode(EngineDagNodeBase& node);
    void attachReader(EngineReaderLink& link);
    void setStackIndex(std::int32_t index) { stackIndex_ = index; }
    // Stores the generation; true when it was already this one.
    bool markVisited(std::int32_t generation);
    void prepareRenderPass(std::uint64_t stamp);
    void adjustCachedResultCount(std::int64_t delta);

    EngineCompositingBase* compositingParent() const { return compositingParent_; }
    EngineMaterialStack* materialStack() const { return materialStack_; }
    const PendingChange& pending() const { return pending_; }
    const std::map<std::uint64_t, std::unique_ptr<DagBranch>>& branches() const { return branches_; }
    NodeList& nodes() { return nodes_; }
    std::int64_t cachedResultCount() const { return cachedResultCount_; }
    std::uint32_t depth() const { return depth_; }
    std::int32_t stackIndex() const { return stackIndex_; }
    std::int32_t visitMark() const { return visitMark_; }
    std::uint64_t renderPassStamp() const { return renderPassStamp_; }
    template <class F>
    void forEachReader(F&& f)
    {
        for (EngineReaderLink& link : readers_)
            f(*link.reference);
    }

private:
    friend class DagBranch;
    friend class EngineReference;
    using ReaderList =
        boost::intrusive::list<EngineReaderLink,
                               boost::intrusive::member_hook<EngineReaderLink, EngineReaderHook, &EngineReaderLink::hook>,
                               boost::intrusive::constant_time_size<false>>;

    EngineCompositingBase* compositingParent_;
    EngineMaterialStack* materialStack_;
    PendingChange pending_;
    std::map<std::uint64_t, std::unique_ptr<DagBranch>> branches_;
    NodeList nodes_;
    std::uint64_t renderPassStamp_ = ~std::uint64_t(0);
    std::int64_t cachedResultCount_ = 0;
    std::uint32_t depth_;
    std::int32_t stackIndex_ = -1;
    ReaderList readers_;
    std::int32_t visitMark_ = 0;
};

// The first owner above (not the object itself) that is a material stack.
EngineMaterialStack* materialStackAbove(const EngineObjectBase* object);
// The object itself when compositing, else its first compositing owner.
EngineCompositingBase* compositingOf(EngineObjectBase* object);
const PaintData::DataMaterialStack* materialStackDataOf(const EngineCompositingBase* compositing);
const PaintData::DataMaterialStack* materialStackDataAbove(EngineObjectBase* object);
EngineMaterial* engineMaterialOf(const EngineCompositingBase* compositing);
EngineDocument* engineDocumentOf(const EngineCompositingBase* compositing);
// Posts the change to the object, applies it to the object's nodes, and does
// the same on every child, depth first.
void broadcastChange(EngineObjectBase& object, const PendingChange& change);

} // namespace Zdk::PaintEngine
