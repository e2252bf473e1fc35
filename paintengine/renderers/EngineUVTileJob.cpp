#include "paintengine/renderers/EngineUVTileJob.h"

#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/renderers/EngineOutput.h"
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineTileRenderer.h"
#include "paintengine/renderers/EngineTileRendererConversion.h"
#include "paintengine/renderers/EngineTileRendererPassthru.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"
#include "paintengine/seams/EngineMaterial.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"

#include <algorithm>

namespace Zdk::PaintEngine {
namespace {

constexpr std::uint32_t allOnes = 0xFFFFFFFFu;

std::array<std::int32_t, 2> resolutionOf(const EngineDagNodeUVTile& node)
{
    EngineMaterial* material = node.node->owner() ? engineMaterialOf(node.node->owner()) : nullptr;
    return material ? material->tileResolutionLog2(node.uvTileIndex) : std::array<std::int32_t, 2>{10, 10};
}

// The records that read a node's result through their solved inputs.
template <class F>
void forEachConsumerRecord(EngineDagNodeUVTile& node, F&& f)
{
    std::vector<EngineDagNodeUVTile*> consumers;
    for (SolvedPtr& watcher : node.watchers) {
        if (EngineDagNodeUVTile* owner = watcher.ownerTile())
            consumers.push_back(owner);
    }
    for (EngineDagNodeUVTile* c : consumers)
        f(*c);
}

} // namespace

EngineUVTileJob* EngineUVTileJob::obtain(EngineDagNodeUVTile& node, std::uint64_t frameStamp,
                                         const ContentCheck& check)
{
    if (node.job)
        return node.job;
    if (node.storedContentId != -1 && (!check || !check(node.storedContentId)))
        node.storedContentId = -1;
    return new EngineUVTileJob(node, frameStamp);
}

EngineUVTileJob::EngineUVTileJob(EngineDagNodeUVTile& n, std::uint64_t frameStamp)
    : owner(n.node), flags(n.node->tileFlags()), node(&n)
{
    node->job = this;
    node->frameStamp = frameStamp;
    ++owner->jobCount;
    const auto log2 = resolutionOf(*node);
    log2Width = log2[0];
    log2Height = log2[1];
    const EngineGridLayout layout = EngineSurfaceGrid::layoutFor(1 << log2Width, 1 << log2Height, EngineSurfaceGrid::Tiled);
    dirty.assign(layout.columns, layout.rows, layout.tileWidth, layout.tileHeight);

    if (node->pendingFlags != allOnes) {
        flags |= Dirty;
        if (node->pendingFlags & 1)
            flags |= ValidKind0;
        else if (node->pendingFlags & 2)
            flags |= ValidKind1;
        if (node->pendingFlags & 4)
            flags |= ValidKind2;
    }
    // The node's dirty rectangles follow the job's tiling.
    if (node->dirtyGrid.layout() != dirty.layout())
        node->dirtyGrid.assign(layout.columns, layout.rows, layout.tileWidth, layout.tileHeight);
    if (node->hasSurface() || node->storedContentId != -1)
        flags |= HasContent;

    if (!isContentOnly()) {
        for (std::size_t i = 0; i < node->inputs.size(); ++i) {
            EngineDagNodeUVTile* source = node->inputs[i].liveTarget();
            if (!source)
                continue;
            if (inputs.size() <= i)
                inputs.resize(i + 1);
            inputs[i].node = source;
            if (i >= 3 && std::int32_t(i) >= owner->inputLimit() && source->pendingFlags != allOnes)
                flags &= ~TileLocal;
        }
    }
    if (isContentOnly() && node->hasSurface())
        format = NYLpp::pixelFormatInfo(node->surface->format());
    else
        format = owner->outputLayout();
}

EngineUVTileJob::~EngineUVTileJob()
{
    --owner->jobCount;
    if (node && node->job == this)
        node->job = nullptr;
    for (EngineOutput* o = outputs; o;) {
        EngineOutput* next = o->nextInJob;
        o->nextInJob = nullptr;
        if (o->job() == this)
            o->setJob(nullptr);
        o = next;
    }
}

void EngineUVTileJob::linkInputs()
{
    for (InputEntry& entry : inputs) {
        if (!entry.node || entry.job)
            continue;
        entry.job = entry.node->job;
        if (entry.job) {
            // The link is this job's use of its input: readers take it with
            // acquireInput and give it back when they are done.
            entry.job->consumers.push_back(this);
            ++entry.job->useCount;
            entry.count = 1;
        }
    }
}

bool EngineUVTileJob::attachOutput(EngineOutput& output)
{
    output.nextInJob = outputs;
    outputs = &output;
    output.setJob(this);
    ++useCount;
    flags |= HasOutputs;
    const bool ready = output.wantsWholeRepost();
    if (!ready)
        flags |= OutputIncomplete | OutputPending;
    else if (output.options().mode != 5)
        flags |= OutputPending;
    return ready;
}

void EngineUVTileJob::setStoredContent(std::int64_t id)
{
    node->storedContentId = id;
}

void EngineUVTileJob::addDirtyRect(std::int32_t x, std::int32_t y, const EngineRect& rect)
{
    if (!(flags & (ValidKind0 | ValidKind1)))
        return;
    if (x < 0 || y < 0 || x >= dirty.columns() || y >= dirty.rows())
        return;
    dirty.cell(x, y) = dirty.cell(x, y).united(rect);
    forEachConsumerRecord(*node, [&](EngineDagNodeUVTile& consumer) {
        if (!consumer.dirtyGrid.hasCells()) {
            if (consumer.pendingFlags == 0 || consumer.forwardMode == 1)
                return;
            consumer.dirtyGrid.assign(dirty.columns(), dirty.rows(), dirty.tileWidth(), dirty.tileHeight());
        }
        if (consumer.dirtyGrid.columns() == dirty.columns() && consumer.dirtyGrid.rows() == dirty.rows())
            consumer.dirtyGrid.cell(x, y) = consumer.dirtyGrid.cell(x, y).united(rect);
        else
            consumer.dirtyGrid.setAllFull();
    });
}

void EngineUVTileJob::flushTile(std::int32_t x, std::int32_t y)
{
    EngineRect& r = node->dirtyGrid.cell(x, y);
    if (r.isEmpty())
        return;
    const EngineRect rect = r;
    r = EngineRect::empty();
    addDirtyRect(x, y, rect);
}

void EngineUVTileJob::allocateSurface(EngineSurfaceCache& cache)
{
    node->setSurface(EngineSurfaceGrid(cache, EngineSurfaceGrid::Tiled,
                                       {1 << log2Width, 1 << log2Height, false, NYLpp::pixelFormatFromLayout(format)}));
}

EngineUVTileJob* EngineUVTileJob::acquireInput(std::size_t index)
{
    if (index >= inputs.size() || inputs[index].count == 0 || !inputs[index].job)
        return nullptr;
    --inputs[index].count;
    return inputs[index].job;
}

void EngineUVTileJob::addUses(std::uint32_t n)
{
    for (std::uint32_t& c : tileUses)
        c += n;
    useCount += n;
}

void EngineUVTileJob::addInputUses(std::size_t index, std::uint32_t n)
{
    if (index >= inputs.size())
        return;
    inputs[index].count += n;
    if (inputs[index].job)
        inputs[index].job->addUses(n);
}

void EngineUVTileJob::releaseUses(std::uint32_t n)
{
    for (std::uint32_t& c : tileUses)
        c -= std::min(c, n);
    const std::uint32_t was = useCount;
    useCount -= std::min(useCount, n);
    if (was != 0 && useCount == 0) {
        const bool perNode = (flags & NodeWide) && !(flags & (Skipped | Written)) && !isContentOnly();
        if (!perNode)
            release();
    }
}

void EngineUVTileJob::releaseUse()
{
    if (useCount == 0)
        return;
    if (--useCount == 0)
        release();
}

void EngineUVTileJob::releaseInputsFrom(std::size_t index)
{
    for (std::size_t i = index; i < inputs.size(); ++i) {
        if (inputs[i].job && inputs[i].count != 0) {
            inputs[i].job->releaseUses(inputs[i].count);
            inputs[i].count = 0;
        }
    }
}

void EngineUVTileJob::release()
{
    flags |= Released;
    if ((flags & KeepSurfaces) && node->hasSurface()) {
        EngineSurfaceGrid& grid = *node->surface;
        for (std::size_t i = 0; i < grid.slotCount(); ++i) {
            const bool counted = tileUses.empty() || (i < tileUses.size() && tileUses[i] != 0);
            if (counted && grid.slot(i) && grid.slot(i)->pinCount() == 0)
                grid.cache().park(*grid.slot(i));
        }
    } else if (!(flags & KeepSurfaces) && !tileUses.empty()) {
        node->releaseSurface();
    }
    std::fill(tileUses.begin(), tileUses.end(), 0u);
}

void EngineUVTileJob::relinkInput(std::size_t index, EngineUVTileJob* job)
{
    if (index < inputs.size() && inputs[index].job) {
        EngineUVTileJob* old = inputs[index].job;
        removeConsumer(*old, this);
        old->useCount -= std::min(old->useCount, inputs[index].count);
        inputs[index].job = nullptr;
    }
    if (job) {
        if (inputs.size() <= index)
            inputs.resize(index + 1);
        // An entry that held no use (it had no job) takes the one a link
        // is, so that its reader can acquire the new input.
        if (inputs[index].count == 0)
            inputs[index].count = 1;
        inputs[index].job = job;
        job->consumers.push_back(this);
        job->useCount += inputs[index].count;
    }
}

void EngineUVTileJob::removeConsumer(EngineUVTileJob& input, EngineUVTileJob* consumer)
{
    auto it = std::find(input.consumers.begin(), input.consumers.end(), consumer);
    if (it != input.consumers.end())
        input.consumers.erase(it);
}

EngineUVTileJob* EngineUVTileJob::resolveBypass(EngineUVTileJob* job)
{
    while (job && job->isBypassed()) {
        if (job->inputs.empty())
            return nullptr;
        EngineUVTileJob* next = job->inputs[0].job;
        if (!next && job->inputs.size() >= 2)
            next = job->inputs[1].job;
        job = next;
    }
    return job;
}

bool EngineUVTileJob::isQueueable() const
{
    return (flags & 0xF000) != Dirty && (flags & 0x1380000) == Eligible;
}

bool EngineUVTileJob::canJoinBatch() const
{
    if (flags & (NodeWide | Bypassed))
        return true;
    if (node->forwardMode == 2 || !(flags & TileLocal))
        return false;
    bool found = false;
    for (const InputEntry& entry : inputs) {
        const EngineUVTileJob* input = entry.job;
        if (!input || !(input->flags & Scheduled) || (input->flags & Written))
            continue;
        if ((input->flags & NoBatchedConsumer) && isQueueable())
            return false;
        found = true;
    }
    return found;
}

bool EngineUVTileJob::isPlainDirty() const
{
    return (flags & Dirty) && !(flags & (ValidKind1 | ValidKind2 | Bypassed));
}

void EngineUVTileJob::refreshEligibility()
{
    if (flags & (OutputIncomplete | NodeWide))
        return;
    flags |= Eligible;
    for (EngineUVTileJob* c : consumers) {
        if (!(c->flags & Eligible)) {
            flags &= ~Eligible;
            break;
        }
    }
}

void EngineUVTileJob::beginWriting()
{
    node->writtenStamp = node->frameStamp;
    flags |= Writing;
}

void EngineUVTileJob::queueInto(WorkList& work)
{
    if (isQueueable()) {
        flags &= ~Eligible;
        work.push_back(this);
    }
}

// --- planning ---

void EngineUVTileJob::planAll(const std::vector<EngineUVTileJob*>& jobs)
{
    for (EngineUVTileJob* job : jobs) {
        if (!(job->flags & Skipped))
            job->chooseSurfaces();
    }
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {
        if (!((*it)->flags & Skipped))
            (*it)->finalizePlan();
    }
}

void EngineUVTileJob::chooseSurfaces()
{
    const std::size_t n = inputs.size();
    if ((flags & 0x90C08) == InPlaceFirstInput && consumers.size() == 1)
        surfaceOwner = (n > 0 && inputs[0].job) ? inputs[0].job->surfaceOwner : this;
    const auto cut = [](EngineUVTileJob& job, std::size_t index) {
        InputEntry& entry = job.inputs[index];
        if (!entry.job)
            return;
        removeConsumer(*entry.job, &job);
        entry.job->useCount -= std::min(entry.job->useCount, entry.count);
        entry.job = nullptr;
        entry.node = nullptr;
    };
    if ((flags & 0x90C01) == FoldSecondInput && n > 1) {
        EngineUVTileJob* r = inputs[1].job;
        EngineUVTileJob* s = r ? r->surfaceOwner : nullptr;
        EngineUVTileJob* p = inputs[0].job;
        if (r && s && p && p->order < s->order) {
            if (owner->channel() == 0 && p->channelCount() != s->channelCount()) {
                for (EngineUVTileJob* j = r; j; j = j->inputs.empty() ? nullptr : j->inputs[0].job)
                    j->format.componentCount = p->format.componentCount;
            }
            s->relinkInput(0, p);
            cut(*this, 0);
            s->flags |= SurfaceLent;
            flags |= Bypassed;
        }
    } else if ((flags & 0x80002) == FoldChain && n > 0) {
        EngineUVTileJob* r = inputs[0].job;
        if (r && (r->flags & 0x190C02) == FoldChain && r->consumers.size() == 1) {
            EngineUVTileJob* m = n >= 3 ? inputs[2].job : nullptr;
            EngineUVTileJob* m2 = r->inputs.size() >= 3 ? r->inputs[2].job : nullptr;
            if (m == m2) {
                EngineUVTileJob* p3 = n >= 2 ? inputs[1].job : nullptr;
                EngineUVTileJob* p4 = r->inputs.size() >= 2 ? r->inputs[1].job : nullptr;
                EngineUVTileJob* e = p3 ? p3->surfaceOwner : nullptr;
                if (p3 && e && p4 && p4->surfaceOwner && p4->order < e->order) {
                    e->relinkInput(0, p4);
                    cut(*r, 1);
                    if (r->inputs.size() >= 3)
                        cut(*r, 2);
                    e->flags |= SurfaceLent;
                    r->flags |= Bypassed;
                }
            }
        }
    }
    if (node->hasSurface())
        node->surface->parkAllLast();
}

void EngineUVTileJob::finalizePlan()
{
    std::uint32_t rendered = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        InputEntry& entry = inputs[i];
        EngineUVTileJob* j = entry.job;
        if (!j)
            continue;
        EngineUVTileJob* s = resolveBypass(j);
        if (!isBypassed()) {
            if (s != j)
                relinkInput(i, s);
            if (s && !s->isContentOnly())
                ++rendered;
        } else if (entry.count != 0) {
            removeConsumer(*j, this);
            j->useCount -= std::min(j->useCount, entry.count);
            entry.job = s;
            entry.count = 0;
        }
    }
    if (rendered > 1)
        flags |= SeveralInputsRendered;
    tileColumns = node->dirtyGrid.columns();
    tileRows = node->dirtyGrid.rows();
    tileUses.assign(std::size_t(std::max(tileColumns, 0)) * std::size_t(std::max(tileRows, 0)), useCount);
    if ((flags & 0x5404) == 0x5404) {
        flags |= InPlaceApproved;
    } else if ((flags & 0x45804) == 0x5004) {
        flags |= InPlaceApproved;
        for (EngineUVTileJob* c : consumers) {
            if (!(c->flags & InPlaceApproved) || (c->flags & SeveralInputsRendered) || !c->node->dirtyGrid.isEmpty()) {
                flags &= ~InPlaceApproved;
                break;
            }
        }
    }
    const bool keepTake = !isBypassed() && !inputs.empty() && inputs[0].job && inputs[0].job->useCount < 2 &&
                          !(inputs[0].job->flags & KeepSurfaces);
    if (!keepTake)
        flags &= ~TakeFirstInputSurface;
}

void EngineUVTileJob::invalidate(WorkList& work)
{
    if (node->forwardMode != 0) {
        if (flags & (Bypassed | Skipped))
            node->retargetWatchers(node->forward.liveTarget());
        else
            bypass(work);
    } else if (owner->channelClass() != 1 || channelCount() == 2) {
        markSolved(work);
        if (!(flags & Skipped)) {
            for (EngineUVTileJob* c : std::vector<EngineUVTileJob*>(consumers.begin(), consumers.end())) {
                for (std::size_t i = 0; i < c->inputs.size(); ++i) {
                    if (c->inputs[i].job == this) {
                        c->inputs[i].job = nullptr;
                        if (i == 0)
                            c->flags &= ~TakeFirstInputSurface;
                    }
                }
                c->queueInto(work);
            }
            if (useCount != 0)
                releaseUses(useCount);
            flags |= Skipped;
        }
    }
    if (flags & (ValidKind0 | ValidKind1)) {
        EngineDirtyGrid& grid = node->dirtyGrid;
        for (std::int32_t y = 0; y < grid.rows(); ++y) {
            for (std::int32_t x = 0; x < grid.columns(); ++x) {
                EngineRect& r = grid.cell(x, y);
                if (!r.isEmpty()) {
                    const EngineRect rect = r;
                    r = EngineRect::empty();
                    addDirtyRect(x, y, rect);
                }
            }
        }
    }
}

void EngineUVTileJob::bypass(WorkList& work)
{
    const std::uint32_t before = flags;
    flags = (flags & ~(HasContent | KeepSurfaces | Dirty)) | Bypassed;
    node->releaseSurface();
    node->storedContentId = -1;
    node->pendingFlags = allOnes;
    EngineUVTileJob* forwardJob = node->forward.liveTarget() ? node->forward.liveTarget()->job : nullptr;
    EngineUVTileJob* s = resolveBypass(forwardJob);
    if ((before & KeepSurfaces) && s)
        s->flags |= KeepSurfaces;
    for (EngineUVTileJob* c : std::vector<EngineUVTileJob*>(consumers.begin(), consumers.end())) {
        for (std::size_t i = 0; i < c->inputs.size(); ++i) {
            if (c->inputs[i].job != this)
                continue;
            c->inputs[i].job = s;
            if (s)
                s->consumers.push_back(c);
            if (i == 0 && (!s || (s->flags & KeepSurfaces) || s->useCount > 1))
                c->flags &= ~TakeFirstInputSurface;
        }
        if (!s)
            c->queueInto(work);
    }
    consumers.clear();
    if (s)
        s->addUses(useCount);
    propagateSkip(this);
    for (InputEntry& entry : inputs) {
        if (entry.job && !(entry.job->flags & (Skipped | Written)))
            removeConsumer(*entry.job, this);
    }
    inputs.clear();
    inputs.push_back({nullptr, s, 0});
    releaseUses(useCount);
    flags &= ~Released;
    node->retargetWatchers(node->forward.liveTarget());
    if (s && !(s->flags & Dirty)) {
        if (s->flags & Scheduled) {
            for (EngineUVTileJob* c : std::vector<EngineUVTileJob*>(s->consumers.begin(), s->consumers.end()))
                c->queueInto(work);
        } else {
            s->queueInto(work);
        }
    }
}

void EngineUVTileJob::markSolved(WorkList& work)
{
    node->resetInputs();
    node->forwardMode = 1;
    node->forward.reset(SolvedPtr::Empty);
    node->expireWatchers(SolvedPtr::Empty);
    for (EngineOutput* o = outputs; o; o = o->nextInJob) {
        if (o->isListedForRendering())
            releaseOne();
    }
    resolveConsumers(std::vector<EngineUVTileJob*>(consumers.begin(), consumers.end()), work);
}

void EngineUVTileJob::resolveConsumers(const std::vector<EngineUVTileJob*>& jobs, WorkList& work)
{
    boost::container::small_vector<EngineUVTileJob*, 32> stack(jobs.begin(), jobs.end());
    while (!stack.empty()) {
        EngineUVTileJob* q = stack.back();
        stack.pop_back();
        const std::size_t mark = stack.size();
        for (EngineUVTileJob* c : q->consumers)
            stack.push_back(c);
        const bool open = !(q->flags & (Skipped | Bypassed | SurfaceLent | Scheduled)) && q->node->forwardMode == 2;
        if (!open) {
            stack.resize(mark);
            continue;
        }
        q->node->forwardMode = 0;
        q->owner->solveTile(*q->node);
        if (q->node->forwardMode == 1) {
            q->bypass(work);
            stack.resize(mark);
        } else if (q->node->forwardMode != 0) {
            stack.resize(mark);
        }
    }
}

void EngineUVTileJob::planDirty(WorkList& work)
{
    work.erase(std::remove_if(work.begin(), work.end(),
                              [](EngineUVTileJob* j) { return (j->flags & (Bypassed | Skipped)) != 0; }),
               work.end());
    for (std::size_t i = 0; i < work.size(); ++i) {
        for (EngineUVTileJob* c : work[i]->consumers) {
            if ((c->flags & 0x1380000) == Eligible) {
                c->flags &= ~Eligible;
                work.push_back(c);
            }
        }
    }
    std::sort(work.begin(), work.end(), [](const EngineUVTileJob* a, const EngineUVTileJob* b) { return a->order < b->order; });
    for (EngineUVTileJob* job : work) {
        job->flags |= Eligible;
        if ((job->flags & (ValidKind1 | ValidKind2)) && job->node->dirtyGrid.isEmpty()) {
            job->flags &= ~Dirty;
            for (const InputEntry& entry : job->inputs) {
                if (entry.job && (entry.job->flags & Dirty)) {
                    job->flags |= Dirty;
                    break;
                }
            }
        }
    }
    if (std::any_of(work.begin(), work.end(), [](const EngineUVTileJob* j) { return !(j->flags & Dirty); })) {
        for (auto it = work.rbegin(); it != work.rend(); ++it) {
            EngineUVTileJob* job = *it;
            if (job->flags & Dirty)
                continue;
            job->flags |= Skipped;
            for (EngineUVTileJob* c : job->consumers) {
                if (!(c->flags & (Bypassed | Skipped))) {
                    job->flags &= ~Skipped;
                    break;
                }
            }
        }
    }
    for (EngineUVTileJob* job : work) {
        if (job->flags & Skipped) {
            job->node->pendingFlags = allOnes;
            job->node->forwardMode = 0;
            job->node->resetInputs();
        }
        if ((job->flags & Skipped) || job->isContentOnly())
            propagateSkip(job);
    }
}

void EngineUVTileJob::propagateSkip(EngineUVTileJob* start)
{
    boost::container::small_vector<EngineUVTileJob*, 8> stack{start};
    while (!stack.empty()) {
        EngineUVTileJob* p = stack.back();
        stack.pop_back();
        for (InputEntry& entry : p->inputs) {
            if (entry.job && entry.count != 0) {
                entry.job->releaseUses(entry.count);
                entry.count = 0;
            }
        }
        for (InputEntry& entry : p->inputs) {
            EngineUVTileJob* d = entry.job;
            if (!d || d->useCount != 0 || (d->flags & (Written | Scheduled | Skipped)))
                continue;
            if (d->flags & NodeWide) {
                bool used = false;
                for (const auto& tile : d->owner->tiles()) {
                    if (tile->enabled && tile->job && tile->job->useCount != 0)
                        used = true;
                }
                if (!used) {
                    for (const auto& tile : d->owner->tiles()) {
                        EngineUVTileJob* j = tile->job;
                        if (tile->enabled && j && j->useCount == 0 &&
                            !(j->flags & (Written | Scheduled | Skipped | Released))) {
                            j->release();
                            j->flags |= Skipped;
                            stack.push_back(j);
                        }
                    }
                }
            } else {
                d->flags |= Skipped;
                stack.push_back(d);
            }
        }
    }
}

void EngineUVTileJob::scheduleRender(EngineRenderContext& context, EngineTileRendererList& renderers)
{
    if (node->hasSurface() && !((flags & ValidKind0) || ((flags & TileLocal) && (flags & ValidKind1)))) {
        node->releaseSurface();
        flags &= ~HasContent;
    }
    if (node->forwardMode == 2) {
        node->forwardMode = 0;
        node->resetInputs();
    }
    flags |= Scheduled;
    EngineRenderRequest request{&context, &renderers, this};
    owner->createTileRenderer(request);
}

void EngineUVTileJob::schedulePassthru(EngineTileRendererList& renderers)
{
    flags |= Scheduled;
    renderers.addOwned(std::make_unique<EngineTileRendererPassthru>(*this));
}

void EngineUVTileJob::finishWriting()
{
    flags = (flags & ~Writing) | Written;
    node->pendingFlags = allOnes;
    node->dirtyGrid.setAllEmpty();
    WorkList work;
    const bool firstCount = !tileUses.empty() && tileUses[0] != 0;
    const bool inPlaceWithoutContent = (flags & InPlaceApproved) && !(flags & HasContent);
    if (firstCount && !inPlaceWithoutContent && !(flags & NodeWide) &&
        (!node->hasSurface() || node->surface->isEmpty()) && (owner->channelClass() != 1 || channelCount() == 2))
        markSolved(work);
    if ((flags & Dirty) && (flags & ValidKind0) && dirty.isEmpty()) {
        flags &= ~Dirty;
        for (EngineUVTileJob* c : std::vector<EngineUVTileJob*>(consumers.begin(), consumers.end()))
            c->queueInto(work);
    }
    if (!work.empty())
        planDirty(work);
    if ((flags & NodeWide) && useCount == 0 && !(flags & Released))
        release();
}

void EngineUVTileJob::detachSharedSurface(EngineCachedSurface& surface, std::int32_t x, std::int32_t y)
{
    boost::container::small_vector<EngineDagNodeUVTile*, 16> stack;
    forEachConsumerRecord(*node, [&](EngineDagNodeUVTile& c) { stack.push_back(&c); });
    while (!stack.empty() && surface.refCount() >= 2) {
        EngineDagNodeUVTile* c = stack.back();
        stack.pop_back();
        if (!c->hasSurface())
            continue;
        EngineSurfaceGrid& grid = *c->surface;
        if (grid.columns() != dirty.columns() || grid.rows() != dirty.rows() || grid.slotCount() == 0)
            continue;
        EngineSurfaceRef& slot = grid.isTiled() ? grid.surfaceAt(x, y) : grid.slot(0);
        if (slot.get() != &surface)
            continue;
        slot.reset();
        forEachConsumerRecord(*c, [&](EngineDagNodeUVTile& next) { stack.push_back(&next); });
    }
}

void EngineUVTileJob::restoreContent(EngineRenderContext& context, const EngineStoredContent& stored)
{
    EngineSurfaceCache& cache = context.device().surfaceCache();
    allocateSurface(cache);
    EngineSurfaceGrid& grid = *node->surface;
    if (!stored.holdsPixels || !stored.pixels || stored.width <= 0 || stored.height <= 0) {
        for (std::size_t i = 0; i < grid.slotCount(); ++i)
            grid.slot(i) = cache.takeFree();
        if (!(flags & NodeWide)) {
            WorkList work;
            markSolved(work);
            if (!work.empty())
                planDirty(work);
        }
        return;
    }
    NYLpp::Texture texture(context.device().resources().storage(),
                           NYLpp::Texture2DDesc{std::uint32_t(stored.width), std::uint32_t(stored.height), 0,
                                                stored.format},
                           stored.pixels, stored.rowPitch);
    EngineSurfaceGrid source(cache, std::move(texture));
    EngineSurfaceReader reader(&source);
    EngineTileRendererConversion conversion(context, reader, *this);
    EngineTileRendererList list(&context);
    list.add(conversion);
    list.renderAll();
}

void EngineUVTileJob::createBlankContent(EngineRenderContext& context)
{
    allocateSurface(context.device().surfaceCache());
    EngineSurfaceGrid& grid = *node->surface;
    for (std::size_t i = 0; i < grid.slotCount(); ++i)
        grid.slot(i) = grid.cache().takeFree();
    flags &= ~KeepSurfaces;
    clearKeepDownstream();
}

void EngineUVTileJob::clearKeepDownstream()
{
    // Each job once, however many paths reach it.
    std::vector<EngineUVTileJob*> visited;
    boost::container::small_vector<EngineUVTileJob*, 32> stack(consumers.begin(), consumers.end());
    while (!stack.empty()) {
        EngineUVTileJob* j = stack.back();
        stack.pop_back();
        if (std::find(visited.begin(), visited.end(), j) != visited.end())
            continue;
        visited.push_back(j);
        j->flags &= ~KeepSurfaces;
        for (EngineUVTileJob* c : j->consumers)
            stack.push_back(c);
    }
}

} // namespace Zdk::PaintEngine
