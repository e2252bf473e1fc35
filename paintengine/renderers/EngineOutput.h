#pragma once
// The engine-side end of one requested render result: one channel of one
// compositing object for one UV tile, delivered as a surface grid after
// optional post-processing. An output is a link of the graph: it reads one
// pin of the object's branch and follows, per UV tile, the solved record of
// the node behind that pin. The engine core keeps outputs by key, re-checks
// them after data changes and finishes them in its render pass.
#include "paintengine/graph/EngineDag.h"
#include "paintengine/graph/EngineDagNodeUVTile.h"
#include "paintengine/surfaces/EngineSurfaceGrid.h"

#include "gl/nylpp/Texture.h"

#include <boost/intrusive/list.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace Zdk::PaintEngine {

class EngineCompositingBase;
class EngineDirtyGrid;
class EngineObjectRegistry;
class EngineRenderContext;
class EngineSurfaceReaderBase;
class EngineTileRendererList;
class EngineUVTileJob;

struct EngineOutputRequest {
    std::uint64_t objectId = 0;
    std::array<std::int32_t, 2> uv{0, 0};
    // Negative: the size the rendered content has.
    std::array<std::int32_t, 2> sizeLog2{-1, -1};
    std::uint64_t channel = 0;
    // 0 the branch's output side, 1 its input side, 2 input 1 of the object's own last node.
    std::int32_t pinSelector = 0;
};

struct EngineOutputOptions {
    // 0 no result; 1 full, never the empty shortcut; 2 full; 3 nothing when
    // already complete; 4 post-processed whole; 5 only the dirty rectangles.
    std::uint32_t mode = 2;
    // 0 none, 1 premultiply, 2 matte over the background colour, 3 pyramid fill by alpha.
    std::uint32_t alphaMode = 0;
    // 0 none, 1 background colour outside the UV mask, 2 zero there, 3 pyramid fill by mask.
    std::uint32_t paddingMode = 0;
    // 0 none, 1 edge texels, n > 1 up to n - 1 pixels, negative unlimited.
    std::int32_t dilation = 0;
    bool heightToNormal = false;
    bool flipGreen = false;
    bool storeContentId = false;
};

// A texture given by the caller to post-process.
struct EngineExternalSource {
    NYLpp::Texture texture;
    EngineOutputRequest request;
    std::uint64_t materialId = 0;
};

// What a render pass hands an output when finishing it.
struct EngineOutputRenderRequest {
    EngineRenderContext* context = nullptr;
    EngineTileRendererList* renderers = nullptr;
    // Set when not every output of the pass is incremental.
    bool notAllIncremental = true;
};

using EnginePendingHook = boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

class EngineOutput : public EngineDagLink {
public:
    enum StateBit : std::uint8_t { Changed = 1, Reported = 2, MaskPadded = 4 };
    static constexpr std::uint32_t allOnes = 0xFFFFFFFFu;

    EngineOutput(const EngineOutputRequest& request, const EngineOutputOptions& options, std::uint64_t key);
    EngineOutput(EngineExternalSource source, const EngineOutputOptions& options, std::uint64_t key);
    ~EngineOutput() override;

    // Connects to the chosen pin of the object's branch; false (with a
    // diagnostic) when the object is missing or not compositing.
    bool bind(const EngineObjectRegistry& objects);
    std::uint32_t updateSolved();
    bool needsUpdate();
    void adopt(EngineOutput* previous);
    EngineDagNodeUVTile* solvedTile() const { return solved_.liveTarget(); }
    void normalizeOptions(const EngineUVTileJob& job);
    bool isAlreadyComplete() const;
    bool wantsWholeRepost() const;
    void markUpToDate() { validity_ = allOnes; }
    void makeEmptyResult(EngineRenderContext& context);
    void complete(const EngineOutputRenderRequest& request);
    void postProcessExternal(const EngineOutputRenderRequest& request);
    void finalize(const EngineOutputRenderRequest& request, EngineSurfaceReaderBase& reader, const EngineDirtyGrid* dirty);
    // Any thread.
    void markReleased() { released_.store(true); }
    void markChanged() override { stateBits_ |= Changed; }

    std::uint64_t key() const { return key_; }
    const EngineOutputRequest& request() const { return request_; }
    const EngineOutputOptions& options() const { return options_; }
    std::uint8_t stateBits() const { return stateBits_; }
    void setReported() { stateBits_ |= Reported; }
    std::uint32_t validity() const { return validity_; }
    EngineCompositingBase* compositing() const { return compositing_; }
    EngineUVTileJob* job() const { return job_; }
    void setJob(EngineUVTileJob* job) { job_ = job; }
    const SolvedPtr& solved() const { return solved_; }
    bool hasResult() const { return result_.has_value(); }
    const std::optional<EngineSurfaceGrid>& result() const { return result_; }
    const std::optional<EngineExternalSource>& externalSource() const { return external_; }
    std::optional<EngineExternalSource>& externalSource() { return external_; }
    std::uint64_t contentSerial() const { return contentSerial_; }
    const std::array<float, 6>& bounds() const { return bounds_; }
    bool resultFlag() const { return resultFlag_; }
    bool isReleased() const { return released_.load(); }
    bool isListedForRendering() const { return pendingHook.is_linked(); }

    EnginePendingHook pendingHook;
    EngineOutput* nextInJob = nullptr;

private:
    std::uint64_t key_;
    EngineOutputRequest request_;
    EngineOutputOptions options_;
    std::uint8_t stateBits_ = 0;
    std::uint32_t validity_;
    EngineCompositingBase* compositing_ = nullptr;
    EngineUVTileJob* job_ = nullptr;
    SolvedPtr solved_;
    std::optional<EngineSurfaceGrid> result_;
    std::optional<EngineExternalSource> external_;
    std::uint64_t contentSerial_ = 0;
    std::array<float, 6> bounds_{3.4028235e38f, 3.4028235e38f, 3.4028235e38f,
                                 -3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    bool resultFlag_ = false;
    std::atomic<bool> released_{false};
};

using EngineOutputPendingList = boost::intrusive::list<
    EngineOutput, boost::intrusive::member_hook<EngineOutput, EnginePendingHook, &EngineOutput::pendingHook>,
    boost::intrusive::constant_time_size<false>>;

} // namespace Zdk::PaintEngine
