#pragma once
// The wiring of the engine's node graph. A pin is something that can be read
// from (a node, or a zezuro); a link reads from exactly one pin, its source
// (a node input, the link side of a zezuro, or an engine output). Rewiring a
// link invalidates everything downstream of it: node inputs mark their node
// (dirty bit 2, queued once), zezuros drop their cached resolution, outputs
// note the change. The graph stays acyclic: a connection that would make a
// node or zezuro read from itself is refused.
#include <boost/container/small_vector.hpp>
#include <boost/intrusive/list.hpp>
#include <boost/noncopyable.hpp>

#include <cstdint>

namespace Zdk::PaintEngine {

class EngineDagNodeBase;
class EngineDagPinBase;
class EngineDagZezuro;

using EngineLinkHook = boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::safe_link>>;

class EngineDagLink : public EngineLinkHook, boost::noncopyable {
public:
    enum Kind : std::int32_t { NodeInput = 0, Zezuro = 1, Output = 2 };

    explicit EngineDagLink(std::int32_t linkKind) : linkKind_(linkKind) {}
    // Disconnects without invalidating anything downstream.
    virtual ~EngineDagLink();

    // Makes the pin (or null) the source. Connecting to the current source
    // does nothing; otherwise everything downstream of this link is
    // invalidated first. A pin that would close a loop is refused (false),
    // with a developer diagnostic, and the link keeps its source.
    bool connect(EngineDagPinBase* pin);
    // Leaves the source's users; invalidates nothing.
    void disconnect();
    // The node at the end of the source's chain, or null.
    EngineDagNodeBase* sourceNode() const;
    void invalidateDownstream();

    std::int32_t linkKind() const { return linkKind_; }
    EngineDagPinBase* source() const { return source_; }

    // What the downstream invalidation does to an output link.
    virtual void markChanged() {}

private:
    friend class EngineDagPinBase;
    std::int32_t linkKind_;
    EngineDagPinBase* source_ = nullptr;
};

class EngineDagPinBase : boost::noncopyable {
public:
    enum Kind : std::int32_t { Node = 0, Zezuro = 1 };
    using UserList = boost::intrusive::list<EngineDagLink, boost::intrusive::base_hook<EngineLinkHook>>;

    explicit EngineDagPinBase(std::int32_t pinKind) : pinKind_(pinKind) {}
    // Unlinks the remaining user hooks.
    virtual ~EngineDagPinBase();

    // For a node the node itself; for a zezuro the node at the end of its
    // chain of sources (cached in every zezuro passed).
    EngineDagNodeBase* resolve();
    // Like resolve, but null at the first zezuro with the boundary flag, uncached.
    EngineDagNodeBase* resolveWithinObject();
    // Invalidates downstream (when this pin resolves to a node) and
    // disconnects every user; the users stay alive.
    void detachUsers();
    void invalidateUsers();

    std::int32_t pinKind() const { return pinKind_; }
    std::uint64_t userCount() const { return users_.size(); }
    const UserList& users() const { return users_; }
    UserList& users() { return users_; }
    EngineDagZezuro* asZezuro();
    EngineDagNodeBase* asNode();

    // Mark of the last graph walk that visited this pin.
    std::uint64_t walkMark = 0;

private:
    friend class EngineDagLink;
    std::int32_t pinKind_;
    UserList users_;
};

// A node's input: a link that knows its node and position.
class EngineDagNodeInput : public EngineDagLink {
public:
    EngineDagNodeInput(EngineDagNodeBase* node, std::uint32_t index) : EngineDagLink(NodeInput), node(node), index(index)
    {
    }
    EngineDagNodeBase* const node;
    const std::uint32_t index;
};

// A pass-through point: a pin whose users read whatever stands behind its own
// source. Branch inputs and outputs are zezuros with the boundary flag set.
class EngineDagZezuro : public EngineDagPinBase, public EngineDagLink {
public:
    explicit EngineDagZezuro(std::int32_t boundary = 0)
        : EngineDagPinBase(EngineDagPinBase::Zezuro), EngineDagLink(EngineDagLink::Zezuro), boundary_(boundary)
    {
    }
    // Detaches (and invalidates) its users, then leaves its own source.
    ~EngineDagZezuro() override;

    bool isBoundary() const { return boundary_ != 0; }
    bool cacheValid() const { return cacheValid_; }
    EngineDagNodeBase* cachedNode() const { return cachedNode_; }
    void invalidateCache() { cacheValid_ = false; }

private:
    friend class EngineDagPinBase;
    std::int32_t boundary_;
    EngineDagNodeBase* cachedNode_ = nullptr;
    bool cacheValid_ = false;
};

// A fresh mark for one walk over the graph.
std::uint64_t nextGraphWalkMark();

// The depth-first walk from a link through zezuros to every link downstream:
// the visitor sees the start link, each zezuro link reached and the links
// that use those zezuros. A zezuro reached again in the same walk is not
// entered again, so diamonds cost one visit each.
template <class Visitor>
void walkDownstream(EngineDagLink* start, Visitor&& visit)
{
    const std::uint64_t mark = nextGraphWalkMark();
    boost::container::small_vector<EngineDagLink*, 32> stack{start};
    while (!stack.empty()) {
        EngineDagLink* link = stack.back();
        stack.pop_back();
        if (link->linkKind() == EngineDagLink::Zezuro) {
            auto* zezuro = static_cast<EngineDagZezuro*>(link);
            if (zezuro->walkMark == mark)
                continue;
            zezuro->walkMark = mark;
            for (EngineDagLink& user : zezuro->users())
                stack.push_back(&user);
        }
        visit(*link);
    }
}

// The invalidation visitor of rewiring.
void invalidateLink(EngineDagLink& link);

} // namespace Zdk::PaintEngine
