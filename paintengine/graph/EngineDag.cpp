#include "paintengine/graph/EngineDag.h"

#include "paintengine/graph/EngineDagNodeBase.h"

#include "zdkqt/DebugStreams.h"

#include <atomic>

namespace Zdk::PaintEngine {
namespace {

// The pin whose result depends on what a link reads: a node input's node,
// a zezuro itself; outputs feed no pin.
EngineDagPinBase* sinkOf(EngineDagLink& link)
{
    switch (link.linkKind()) {
    case EngineDagLink::NodeInput:
        return static_cast<EngineDagNodeInput&>(link).node;
    case EngineDagLink::Zezuro:
        return static_cast<EngineDagZezuro*>(&link);
    default:
        return nullptr;
    }
}

// True when `target` lies downstream of `from` (or is it): connecting a link
// of `from` to `target` would then close a loop.
bool reachesDownstream(EngineDagPinBase* from, EngineDagPinBase* target)
{
    const std::uint64_t mark = nextGraphWalkMark();
    boost::container::small_vector<EngineDagPinBase*, 32> stack{from};
    from->walkMark = mark;
    while (!stack.empty()) {
        EngineDagPinBase* pin = stack.back();
        stack.pop_back();
        if (pin == target)
            return true;
        for (EngineDagLink& user : pin->users()) {
            EngineDagPinBase* next = sinkOf(user);
            if (next && next->walkMark != mark) {
                next->walkMark = mark;
                stack.push_back(next);
            }
        }
    }
    return false;
}

} // namespace

std::uint64_t nextGraphWalkMark()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

void invalidateLink(EngineDagLink& link)
{
    switch (link.linkKind()) {
    case EngineDagLink::NodeInput: {
        EngineDagNodeBase* node = static_cast<EngineDagNodeInput&>(link).node;
        node->markInputsChanged();
        break;
    }
    case EngineDagLink::Zezuro:
        static_cast<EngineDagZezuro*>(&link)->invalidateCache();
        break;
    default:
        link.markChanged();
        break;
    }
}

EngineDagLink::~EngineDagLink()
{
    disconnect();
}

bool EngineDagLink::connect(EngineDagPinBase* pin)
{
    if (pin == source_)
        return true;
    if (pin) {
        if (EngineDagPinBase* sink = sinkOf(*this); sink && reachesDownstream(sink, pin)) {
            dbgError(QStringLiteral("EngineDag")) << "Connection refused: it would make the graph read its own result.";
            return false;
        }
    }
    walkDownstream(this, invalidateLink);
    disconnect();
    source_ = pin;
    if (pin)
        pin->users_.push_back(*this);
    return true;
}

void EngineDagLink::disconnect()
{
    if (source_ && is_linked())
        source_->users_.erase(EngineDagPinBase::UserList::s_iterator_to(*this));
    source_ = nullptr;
}

EngineDagNodeBase* EngineDagLink::sourceNode() const
{
    return source_ ? source_->resolve() : nullptr;
}

void EngineDagLink::invalidateDownstream()
{
    walkDownstream(this, invalidateLink);
}

EngineDagPinBase::~EngineDagPinBase()
{
    while (!users_.empty()) {
        EngineDagLink& user = users_.front();
        users_.pop_front();
        user.source_ = nullptr;
    }
}

EngineDagZezuro* EngineDagPinBase::asZezuro()
{
    return pinKind_ == Zezuro ? static_cast<EngineDagZezuro*>(this) : nullptr;
}

EngineDagNodeBase* EngineDagPinBase::asNode()
{
    return pinKind_ == Node ? static_cast<EngineDagNodeBase*>(this) : nullptr;
}

EngineDagNodeBase* EngineDagPinBase::resolve()
{
    if (pinKind_ == Node)
        return static_cast<EngineDagNodeBase*>(this);
    auto* self = static_cast<EngineDagZezuro*>(this);
    if (self->cacheValid_)
        return self->cachedNode_;
    EngineDagPinBase* start = self->source();
    EngineDagNodeBase* result = nullptr;
    for (EngineDagPinBase* pin = start; pin;) {
        if (pin->pinKind_ == Node) {
            result = static_cast<EngineDagNodeBase*>(pin);
            break;
        }
        auto* z = static_cast<EngineDagZezuro*>(pin);
        if (z->cacheValid_) {
            result = z->cachedNode_;
            break;
        }
        pin = z->source();
    }
    self->cachedNode_ = result;
    self->cacheValid_ = true;
    for (EngineDagPinBase* pin = start; pin && pin->pinKind_ == Zezuro;) {
        auto* z = static_cast<EngineDagZezuro*>(pin);
        if (z->cacheValid_)
            break;
        z->cachedNode_ = result;
        z->cacheValid_ = true;
        pin = z->source();
    }
    return result;
}

EngineDagNodeBase* EngineDagPinBase::resolveWithinObject()
{
    EngineDagPinBase* pin = this;
    while (pin && pin->pinKind_ == Zezuro) {
        auto* z = static_cast<EngineDagZezuro*>(pin);
        if (z->isBoundary())
            return nullptr;
        pin = z->source();
    }
    return pin ? static_cast<EngineDagNodeBase*>(pin) : nullptr;
}

void EngineDagPinBase::invalidateUsers()
{
    for (EngineDagLink& user : users_)
        walkDownstream(&user, invalidateLink);
}

void EngineDagPinBase::detachUsers()
{
    if (!users_.empty() && resolve())
        invalidateUsers();
    while (!users_.empty()) {
        EngineDagLink& user = users_.front();
        users_.pop_front();
        user.source_ = nullptr;
    }
}

EngineDagZezuro::~EngineDagZezuro()
{
    detachUsers();
    disconnect();
}

} // namespace Zdk::PaintEngine
