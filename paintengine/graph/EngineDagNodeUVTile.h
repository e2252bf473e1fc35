#pragma once
// One UV tile of one graph node: the tile's result surface grid, its dirty
// rectangles, the validity bits that say how much of the result is still
// good, and its solved inputs (for each input of the node, a reference to the
// record of the same UV tile upstream). A record may forward one of its
// inputs instead of producing content:
//   forwardMode 0  the record produces its own content;
//   forwardMode 1  consumers take `forward` directly instead of the record;
//   forwardMode 2  consumers keep referring to the record and read through it.
//
// References between records (SolvedPtr) are weak: the referenced record
// keeps a list of them, so that it can re-point or expire them when it
// changes or dies.
#include "paintengine/graph/EngineDirtyGrid.h"
#include "paintengine/surfaces/EngineSurfaceGrid.h"

#include <boost/container/small_vector.hpp>
#include <boost/intrusive/list.hpp>

#include <array>
#include <cstdint>
#include <optional>

namespace Zdk::PaintEngine {

class EngineDagNodeBase;
class EngineUVTileJob;

using EngineSolvedHook =
    boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

class EngineDagNodeUVTile {
public:
    class SolvedPtr {
    public:
        enum State : std::int32_t { Empty = 0, NoTarget = 1, Target = 2 };

        SolvedPtr() = default;
        explicit SolvedPtr(std::int32_t state) : state_(state) {}
        explicit SolvedPtr(EngineDagNodeUVTile* record) { set(record); }
        SolvedPtr(const SolvedPtr& other);
        SolvedPtr(SolvedPtr&& other) noexcept;
        SolvedPtr& operator=(const SolvedPtr& other);
        SolvedPtr& operator=(SolvedPtr&& other) noexcept;
        virtual ~SolvedPtr() = default; // the auto-unlink hook leaves the list
        virtual EngineDagNodeUVTile* ownerTile() const { return nullptr; }

        void set(EngineDagNodeUVTile* record);
        void reset(std::int32_t state);
        // State 2 with an unlinked hook reads as 1.
        std::int32_t effectiveState() const;
        bool isLive() const { return hook.is_linked(); }
        EngineDagNodeUVTile* liveTarget() const { return isLive() ? target_ : nullptr; }
        std::int32_t rawState() const { return state_; }
        EngineDagNodeUVTile* rawTarget() const { return target_; }
        bool differs(const SolvedPtr& other) const;
        // Follows records of forward mode 2 to the last reference reached.
        const SolvedPtr& resolve() const;
        // As resolve, with the forwards that held before the pass solved each record.
        const SolvedPtr& resolveFor(std::uint64_t pass) const;
        // Compares (reference, mode) pairs as records store them.
        static bool forwardEquals(const SolvedPtr& a, std::int32_t modeA, const SolvedPtr& b, std::int32_t modeB);

        EngineSolvedHook hook;

    private:
        void assignFrom(const SolvedPtr& other);
        std::int32_t state_ = Empty;
        EngineDagNodeUVTile* target_ = nullptr;
    };

    class SolvedInput : public SolvedPtr {
    public:
        explicit SolvedInput(EngineDagNodeUVTile* owner = nullptr) : owner_(owner) {}
        SolvedInput(const SolvedInput& other) = default;
        SolvedInput(SolvedInput&& other) noexcept = default;
        // Assignment keeps this input's owner.
        SolvedInput& operator=(const SolvedPtr& other)
        {
            SolvedPtr::operator=(other);
            return *this;
        }
        SolvedInput& operator=(const SolvedInput& other)
        {
            SolvedPtr::operator=(other);
            return *this;
        }
        SolvedInput& operator=(SolvedInput&& other) noexcept
        {
            SolvedPtr::operator=(std::move(other));
            return *this;
        }
        EngineDagNodeUVTile* ownerTile() const override { return owner_; }
        void setOwner(EngineDagNodeUVTile* owner) { owner_ = owner; }

    private:
        EngineDagNodeUVTile* owner_;
    };

    using WatcherList =
        boost::intrusive::list<SolvedPtr, boost::intrusive::member_hook<SolvedPtr, EngineSolvedHook, &SolvedPtr::hook>,
                               boost::intrusive::constant_time_size<false>>;

    // Counts surfaces that tile loops drop, reported once to the owner.
    struct ReleaseCounter {
        EngineDagNodeBase* node;
        std::int64_t count = 0;
        void report();
    };

    static constexpr std::uint32_t allOnes = 0xFFFFFFFFu;

    EngineDagNodeUVTile(EngineDagNodeBase* node, std::uint64_t pass);
    EngineDagNodeUVTile(const EngineDagNodeUVTile&) = delete;
    EngineDagNodeUVTile& operator=(const EngineDagNodeUVTile&) = delete;
    ~EngineDagNodeUVTile();

    const SolvedPtr& input(std::size_t i) const;
    // 1 the input is empty, 2 it leads through pass-through records to an
    // empty forward, 0 it leads to content.
    std::int32_t inputState(std::size_t i) const;
    std::int32_t computeForwardMode(bool thirdInputConnected) const;
    bool setInput(std::size_t i, const SolvedPtr& value, std::uint64_t pass);
    void setInputFast(std::size_t i, const SolvedPtr& value);
    void resizeInputs(std::size_t count);
    void reserveInputs(std::size_t count) { inputs.reserve(count); }
    void mergeInputDirtiness();
    void applyDirtyMask(std::uint32_t mask);
    void resetForPass(std::uint64_t pass, ReleaseCounter& counter);
    void releaseSurface(ReleaseCounter& counter);
    // Reports the dropped surface at once to the owning compositing object.
    void releaseSurface();
    void noteSurfaceAdded();
    void retargetWatchers(EngineDagNodeUVTile* record);
    void expireWatchers(std::int32_t state);
    // Resets every solved input to empty.
    void resetInputs();
    void setSurface(EngineSurfaceGrid grid);

    EngineDagNodeBase* node;
    std::array<std::int32_t, 2> uv{0, 0};
    std::uint32_t uvTileIndex = 0;
    bool enabled = true;
    std::uint32_t dirtyMask = 4;
    std::uint32_t pendingFlags = allOnes;
    std::uint64_t passStamp;
    std::uint64_t writtenStamp = 0;
    std::uint64_t frameStamp = 0;
    std::optional<EngineSurfaceGrid> surface;
    std::uint64_t contentStamp = 0;
    EngineDirtyGrid dirtyGrid;
    EngineUVTileJob* job = nullptr;
    boost::container::small_vector<SolvedInput, 3> inputs;
    SolvedPtr forward;
    std::int32_t forwardMode = 0;
    SolvedPtr previousForward;
    std::int32_t previousForwardMode = 0;
    std::uint64_t passKey = 0;
    std::int64_t storedContentId = -1;
    WatcherList watchers;

    bool hasSurface() const { return surface.has_value(); }
};

using SolvedPtr = EngineDagNodeUVTile::SolvedPtr;
using SolvedInput = EngineDagNodeUVTile::SolvedInput;

} // namespace Zdk::PaintEngine
