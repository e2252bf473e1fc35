#include "paintengine/renderers/EngineRenderPass.h"

#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/graph/EngineObjectRegistry.h"
#include "paintengine/renderers/EngineTileRendererConversion.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"

#include <algorithm>
#include <set>

namespace Zdk::PaintEngine {

// --- outputs ---

EngineOutput* EngineOutputSet::createOutput(const EngineOutputRequest& request, const EngineOutputOptions& options,
                                            std::uint64_t key, EngineOutput* previous,
                                            const EngineObjectRegistry& objects,
                                            const std::function<void()>& updateGraph)
{
    auto output = std::make_unique<EngineOutput>(request, options, key);
    if (!output->bind(objects))
        return nullptr;
    if (updateGraph)
        updateGraph();
    output->adopt(previous);
    EngineOutput* raw = output.get();
    outputs_[key] = std::move(output);
    if (options.mode != 0) {
        pending_.push_back(*raw);
    } else if (EngineDagNodeUVTile* tile = raw->solvedTile(); tile && options.storeContentId) {
        tile->storedContentId = std::int64_t(key);
    }
    return raw;
}

EngineOutput* EngineOutputSet::createExternal(EngineExternalSource source, const EngineOutputOptions& options,
                                              std::uint64_t key)
{
    auto output = std::make_unique<EngineOutput>(std::move(source), options, key);
    EngineOutput* raw = output.get();
    outputs_[key] = std::move(output);
    pending_.push_back(*raw);
    return raw;
}

void EngineOutputSet::refreshAfterChanges(const ChangedCallback& changed)
{
    for (auto it = outputs_.begin(); it != outputs_.end();) {
        EngineOutput& o = *it->second;
        if (o.isReleased()) {
            it = outputs_.erase(it);
            continue;
        }
        if (o.needsUpdate() && !(o.stateBits() & EngineOutput::Reported)) {
            o.setReported();
            if (changed)
                changed(o.key());
        }
        ++it;
    }
}

void EngineOutputSet::requestRender(EngineOutput& output)
{
    if (!output.pendingHook.is_linked())
        pending_.push_back(output);
}

EngineOutput* EngineOutputSet::find(std::uint64_t key) const
{
    auto it = outputs_.find(key);
    return it == outputs_.end() ? nullptr : it->second.get();
}

void EngineOutputSet::erase(std::uint64_t key)
{
    outputs_.erase(key);
}

// --- compositing invalidation ---

namespace {

template <class F>
void forEachRecord(EngineCompositingBase& object, F&& f)
{
    for (EngineDagNodeBase& node : object.nodes()) {
        for (const auto& tile : node.tiles())
            f(node, *tile);
    }
}

bool bitSet(const EngineTileSet& set, std::uint32_t index)
{
    return index < set.size() && set.test(index);
}

} // namespace

bool invalidateUVTiles(EngineCompositingBase& object, EngineRenderContext& context)
{
    std::uint64_t stamp = ~std::uint64_t(0);
    bool any = false;
    forEachRecord(object, [&](EngineDagNodeBase&, EngineDagNodeUVTile& n) {
        if (n.job && (n.job->flags & EngineUVTileJob::ValidKind0)) {
            stamp = std::min(stamp, n.contentStamp);
            any = true;
        }
    });
    if (!any)
        stamp = 0;
    std::uint64_t value = stamp;
    const EngineTileSet set = object.influenceRegion(value, &context);
    if (set.none() || set.all())
        return false;
    EngineUVTileJob::WorkList work;
    forEachRecord(object, [&](EngineDagNodeBase&, EngineDagNodeUVTile& n) {
        EngineUVTileJob* j = n.job;
        if (!j || !(j->flags & EngineUVTileJob::ValidKind0) || bitSet(set, n.uvTileIndex) || !n.dirtyGrid.isEmpty())
            return;
        j->flags &= ~EngineUVTileJob::Dirty;
        n.pendingFlags = EngineDagNodeUVTile::allOnes;
        if (!n.hasSurface() || n.surface->isEmpty()) {
            n.forwardMode = 1;
            j->invalidate(work);
        } else {
            j->queueInto(work);
        }
        n.contentStamp = stamp;
    });
    if (!work.empty())
        EngineUVTileJob::planDirty(work);
    return true;
}

void resolveUVTiles(EngineCompositingBase& object, EngineRenderContext& context)
{
    std::uint64_t value = 0;
    const EngineTileSet set = object.influenceRegion(value, &context);
    if (set.none())
        return;
    EngineUVTileJob::WorkList work;
    forEachRecord(object, [&](EngineDagNodeBase& node, EngineDagNodeUVTile& n) {
        if (!(node.tileFlags() & EngineUVTileJob::SolveWithCompositing) || n.forwardMode != 2)
            return;
        if (bitSet(set, n.uvTileIndex)) {
            n.forwardMode = 0;
            n.resetInputs();
            return;
        }
        n.forwardMode = 1;
        if (n.job)
            n.job->invalidate(work);
        else
            n.retargetWatchers(n.forward.liveTarget());
        n.pendingFlags = EngineDagNodeUVTile::allOnes;
        n.releaseSurface();
        n.storedContentId = -1;
        if (!n.job || !n.job->isBypassed())
            n.dirtyGrid.clear();
        n.contentStamp = 0;
    });
    if (!work.empty())
        EngineUVTileJob::planDirty(work);
}

// --- the render pass ---

namespace {

class PassContexts {
public:
    explicit PassContexts(EngineMaterialRecord& material) : material_(&material) {}
    EngineRenderContext& of(const EngineUVTileJob& job)
    {
        auto& slot = contexts_[job.node->uvTileIndex];
        if (!slot)
            slot = std::make_unique<EngineRenderContext>(*material_, job.node->uvTileIndex, job.node->uv,
                                                         std::array<std::int32_t, 2>{job.log2Width, job.log2Height});
        return *slot;
    }
    EngineRenderContext& any()
    {
        if (contexts_.empty())
            contexts_[0] = std::make_unique<EngineRenderContext>(*material_, 0, std::array<std::int32_t, 2>{0, 0},
                                                                 std::array<std::int32_t, 2>{4, 4});
        return *contexts_.begin()->second;
    }
    EngineRenderContext& ofOutput(const EngineOutput& output)
    {
        if (EngineDagNodeUVTile* t = output.solvedTile(); t && t->job)
            return of(*t->job);
        return any();
    }

private:
    EngineMaterialRecord* material_;
    std::map<std::uint32_t, std::unique_ptr<EngineRenderContext>> contexts_;
};

} // namespace

EngineRenderPassStatistics runRenderPass(const EngineRenderPassRequest& request)
{
    EngineGpuContext& device = *request.material->gpu;
    EngineSurfaceCache& cache = device.surfaceCache();
    EngineRenderPassStatistics stats;
    EngineSurfaceCache::RenderPassScope scope(cache);
    cache.completeReadbacks();
    cache.ageLists();
    if (request.budget)
        cache.setBudget(*request.budget);
    ++device.renderSerial;

    std::vector<EngineOutput*> outputs;
    for (EngineOutput& o : request.outputs->pending())
        outputs.push_back(&o);

    // Jobs of every record the outputs reach, inputs first.
    std::vector<EngineUVTileJob*> jobs;
    struct JobOwner {
        std::vector<EngineUVTileJob*>& jobs;
        ~JobOwner()
        {
            for (EngineUVTileJob* j : jobs)
                delete j;
        }
    } owner{jobs};
    std::int64_t order = 0;
    const auto visit = [&](EngineDagNodeUVTile* start) {
        if (!start)
            return;
        std::vector<std::pair<EngineUVTileJob*, std::size_t>> stack;
        EngineUVTileJob* first = EngineUVTileJob::obtain(*start, request.frameStamp, request.contentCheck);
        if (first->order != -1)
            return;
        first->order = -2;
        stack.emplace_back(first, 0);
        while (!stack.empty()) {
            auto& [job, next] = stack.back();
            if (next < job->inputs.size()) {
                EngineDagNodeUVTile* input = job->inputs[next++].node;
                if (!input)
                    continue;
                EngineUVTileJob* j = EngineUVTileJob::obtain(*input, request.frameStamp, request.contentCheck);
                if (j->order == -1) {
                    j->order = -2;
                    stack.emplace_back(j, 0);
                }
                continue;
            }
            EngineUVTileJob* done = job;
            stack.pop_back();
            done->order = order++;
            jobs.push_back(done);
            done->linkInputs();
        }
    };
    for (EngineOutput* o : outputs) {
        if (!o->externalSource())
            visit(o->solvedTile());
    }
    // Jobs made for inputs but never ordered (a loop would leave them) are owned too.
    stats.jobs = jobs.size();

    PassContexts contexts(*request.material);
    for (EngineOutput* o : outputs) {
        if (EngineDagNodeUVTile* t = o->solvedTile(); t && t->job) {
            o->normalizeOptions(*t->job);
            t->job->attachOutput(*o);
        }
    }
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
        (*it)->refreshEligibility();
    std::set<EngineCompositingBase*> compositing;
    for (EngineUVTileJob* j : jobs) {
        if (j->owner->owner())
            compositing.insert(j->owner->owner());
    }
    for (EngineCompositingBase* object : compositing) {
        EngineRenderContext& context = contexts.any();
        if (!invalidateUVTiles(*object, context))
            resolveUVTiles(*object, context);
    }
    EngineUVTileJob::planAll(jobs);

    EngineTileRendererList renderers(&device);
    const EngineDagNodeBase* nodeWideOwner = nullptr;
    for (EngineUVTileJob* job : jobs) {
        if (job->flags & EngineUVTileJob::Skipped) {
            ++stats.skipped;
            continue;
        }
        if (job->isContentOnly()) {
            if (!job->node->hasSurface() && job->node->storedContentId != -1) {
                std::optional<EngineStoredContent> stored =
                    request.storedContent ? request.storedContent(job->node->storedContentId) : std::nullopt;
                if (stored && stored->holdsPixels)
                    job->restoreContent(contexts.of(*job), *stored);
                else
                    job->createBlankContent(contexts.of(*job));
            }
            continue;
        }
        const EngineDagNodeBase* wideOwner = (job->flags & EngineUVTileJob::NodeWide) ? job->owner : nullptr;
        if (!job->canJoinBatch() || wideOwner != nodeWideOwner)
            renderers.renderAll();
        nodeWideOwner = wideOwner;
        if (job->isBypassed()) {
            ++stats.bypassed;
            job->schedulePassthru(renderers);
        } else {
            ++stats.scheduled;
            job->scheduleRender(contexts.of(*job), renderers);
        }
    }

    for (EngineOutput* o : outputs) {
        const EngineOutputRenderRequest finish{&contexts.ofOutput(*o), &renderers, !request.allFinal};
        if (o->externalSource()) {
            o->postProcessExternal(finish);
        } else if (!o->solvedTile()) {
            o->makeEmptyResult(*finish.context);
            o->pendingHook.unlink();
        } else if (o->options().mode == 3 && o->isAlreadyComplete()) {
            o->markUpToDate();
            if (o->options().storeContentId && o->solvedTile()->storedContentId != std::int64_t(o->key()))
                o->solvedTile()->storedContentId = std::int64_t(o->key());
            o->pendingHook.unlink();
        } else {
            o->complete(finish);
        }
        ++stats.outputs;
        if (request.finished)
            request.finished(*o);
    }
    renderers.renderAll();
    cache.setPackQuarters(request.allFinal ? 4 : 3);
    cache.completeReadbacks();
    return stats;
}

} // namespace Zdk::PaintEngine
