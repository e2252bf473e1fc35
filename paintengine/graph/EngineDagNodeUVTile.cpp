#include "paintengine/graph/EngineDagNodeUVTile.h"

#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineDagNodeBase.h"

namespace Zdk::PaintEngine {

// --- references ---

void SolvedPtr::assignFrom(const SolvedPtr& other)
{
    if (this == &other)
        return;
    EngineDagNodeUVTile* target = other.liveTarget();
    const std::int32_t state = other.effectiveState();
    if (hook.is_linked())
        hook.unlink();
    state_ = state;
    target_ = target;
    if (target)
        target->watchers.push_back(*this);
}

SolvedPtr::SolvedPtr(const SolvedPtr& other)
{
    assignFrom(other);
}

SolvedPtr::SolvedPtr(SolvedPtr&& other) noexcept
{
    assignFrom(other);
    if (other.hook.is_linked())
        other.hook.unlink();
}

SolvedPtr& SolvedPtr::operator=(const SolvedPtr& other)
{
    assignFrom(other);
    return *this;
}

SolvedPtr& SolvedPtr::operator=(SolvedPtr&& other) noexcept
{
    if (this != &other) {
        assignFrom(other);
        if (other.hook.is_linked())
            other.hook.unlink();
    }
    return *this;
}

void SolvedPtr::set(EngineDagNodeUVTile* record)
{
    if (hook.is_linked())
        hook.unlink();
    if (record) {
        state_ = Target;
        target_ = record;
        record->watchers.push_back(*this);
    } else {
        state_ = Empty;
        target_ = nullptr;
    }
}

void SolvedPtr::reset(std::int32_t state)
{
    if (hook.is_linked())
        hook.unlink();
    target_ = nullptr;
    state_ = state;
}

std::int32_t SolvedPtr::effectiveState() const
{
    return (state_ == Target && !hook.is_linked()) ? NoTarget : state_;
}

bool SolvedPtr::differs(const SolvedPtr& other) const
{
    const std::int32_t a = effectiveState();
    if (a != other.effectiveState())
        return true;
    return a == Target && liveTarget() != other.liveTarget();
}

const SolvedPtr& SolvedPtr::resolve() const
{
    const SolvedPtr* r = this;
    while (EngineDagNodeUVTile* t = r->liveTarget()) {
        if (t->forwardMode != 2)
            break;
        r = &t->forward;
    }
    return *r;
}

const SolvedPtr& SolvedPtr::resolveFor(std::uint64_t pass) const
{
    const SolvedPtr* r = this;
    while (EngineDagNodeUVTile* t = r->liveTarget()) {
        const bool solvedThisPass = t->passKey == pass;
        const std::int32_t mode = solvedThisPass ? t->previousForwardMode : t->forwardMode;
        if (mode != 2)
            break;
        r = solvedThisPass ? &t->previousForward : &t->forward;
    }
    return *r;
}

bool SolvedPtr::forwardEquals(const SolvedPtr& a, std::int32_t modeA, const SolvedPtr& b, std::int32_t modeB)
{
    return modeA == modeB && a.liveTarget() == b.liveTarget() && a.effectiveState() == b.effectiveState();
}

// --- records ---

void EngineDagNodeUVTile::ReleaseCounter::report()
{
    if (count != 0 && node && node->owner())
        node->owner()->adjustCachedResultCount(count);
    count = 0;
}

EngineDagNodeUVTile::EngineDagNodeUVTile(EngineDagNodeBase* node, std::uint64_t pass) : node(node), passStamp(pass)
{
}

EngineDagNodeUVTile::~EngineDagNodeUVTile()
{
    if (forwardMode == 1) {
        // Consumers of a pass-through record now refer to what it passed on.
        while (!watchers.empty()) {
            SolvedPtr& watcher = watchers.front();
            watcher = forward;
            if (watcher.hook.is_linked() && &watcher == &watchers.front())
                watchers.pop_front(); // forward pointed back here: orphan it
        }
    }
    // The rest read as having no target from now on (state and target kept).
    while (!watchers.empty())
        watchers.pop_front();
}

const SolvedPtr& EngineDagNodeUVTile::input(std::size_t i) const
{
    static const SolvedPtr none;
    return i < inputs.size() ? inputs[i] : none;
}

std::int32_t EngineDagNodeUVTile::inputState(std::size_t i) const
{
    const SolvedPtr& in = input(i);
    if (in.effectiveState() == SolvedPtr::Empty)
        return 1;
    EngineDagNodeUVTile* t = in.liveTarget();
    if (!t || t->forwardMode == 0)
        return 0;
    while (t->forwardMode != 0) {
        EngineDagNodeUVTile* next = t->forward.liveTarget();
        if (!next)
            break;
        t = next;
    }
    return (t->forwardMode != 0 && t->forward.effectiveState() == SolvedPtr::Empty) ? 2 : 0;
}

std::int32_t EngineDagNodeUVTile::computeForwardMode(bool thirdInputConnected) const
{
    const std::int32_t a = inputState(1);
    if (a == 1 || !thirdInputConnected)
        return a;
    const std::int32_t b = inputState(2);
    if (b == 1 || (b == 2 && a == 0))
        return b;
    return a;
}

void EngineDagNodeUVTile::resizeInputs(std::size_t count)
{
    while (inputs.size() < count)
        inputs.emplace_back(this);
    while (inputs.size() > count)
        inputs.pop_back();
}

bool EngineDagNodeUVTile::setInput(std::size_t i, const SolvedPtr& value, std::uint64_t pass)
{
    if (i >= inputs.size())
        resizeInputs(i + 1);
    if (!inputs[i].differs(value))
        return false;
    if (dirtyMask != 0) {
        const SolvedPtr& n = value.resolve();
        const SolvedPtr& o = inputs[i].resolveFor(pass);
        if (n.differs(o)) {
            dirtyMask = 0;
        } else if (dirtyMask & 4) {
            if (&n != &value)
                dirtyMask = 4;
            if (EngineDagNodeUVTile* t = value.liveTarget();
                t && t->pendingFlags != allOnes && (t->pendingFlags & 3) != 0)
                dirtyMask |= 2;
        }
    }
    inputs[i] = value;
    passKey = 0;
    return true;
}

void EngineDagNodeUVTile::setInputFast(std::size_t i, const SolvedPtr& value)
{
    if (i >= inputs.size())
        resizeInputs(i + 1);
    EngineDagNodeUVTile* t = value.liveTarget();
    if (!t)
        return;
    if (t->pendingFlags != allOnes && (t->pendingFlags & 3) != 0)
        dirtyMask |= 2;
    inputs[i] = value;
}

void EngineDagNodeUVTile::mergeInputDirtiness()
{
    for (SolvedInput& in : inputs) {
        EngineDagNodeUVTile* t = in.liveTarget();
        if (!t || dirtyMask == 0)
            continue;
        std::uint32_t c = t->pendingFlags;
        if (c != allOnes && (c & 3) != 0)
            c = (c & ~1u) | 2u;
        dirtyMask &= c;
    }
}

void EngineDagNodeUVTile::applyDirtyMask(std::uint32_t mask)
{
    if (!(mask & 4) && forwardMode == 1)
        mask |= 4;
    dirtyMask &= mask;
}

void EngineDagNodeUVTile::resetForPass(std::uint64_t pass, ReleaseCounter& counter)
{
    const std::uint32_t valid = dirtyMask & pendingFlags;
    pendingFlags = valid;
    passStamp = pass;
    dirtyMask = allOnes;
    if (valid == 0) {
        dirtyGrid.clear();
        contentStamp = 0;
        if (surface) {
            surface.reset();
            --counter.count;
        }
        storedContentId = -1;
    } else {
        storedContentId = -1;
        if (!(valid & 1))
            contentStamp = 0;
    }
}

void EngineDagNodeUVTile::releaseSurface(ReleaseCounter& counter)
{
    contentStamp = 0;
    if (surface) {
        surface.reset();
        --counter.count;
    }
}

void EngineDagNodeUVTile::releaseSurface()
{
    contentStamp = 0;
    if (surface) {
        surface.reset();
        if (node && node->owner())
            node->owner()->adjustCachedResultCount(-1);
    }
}

void EngineDagNodeUVTile::noteSurfaceAdded()
{
    if (node && node->owner())
        node->owner()->adjustCachedResultCount(1);
}

void EngineDagNodeUVTile::setSurface(EngineSurfaceGrid grid)
{
    const bool added = !surface.has_value();
    surface = std::move(grid);
    if (added)
        noteSurfaceAdded();
}

void EngineDagNodeUVTile::retargetWatchers(EngineDagNodeUVTile* record)
{
    if (record == this)
        return;
    while (!watchers.empty()) {
        SolvedPtr& watcher = watchers.front();
        if (record)
            watcher.set(record);
        else
            watcher.reset(SolvedPtr::Empty);
    }
}

void EngineDagNodeUVTile::expireWatchers(std::int32_t state)
{
    while (!watchers.empty())
        watchers.front().reset(state);
}

void EngineDagNodeUVTile::resetInputs()
{
    for (SolvedInput& in : inputs)
        in.reset(SolvedPtr::Empty);
}

} // namespace Zdk::PaintEngine
