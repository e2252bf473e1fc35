#pragma once
// A node of the engine's graph: a pin with a table of inputs and one record
// per UV tile of its material, through which it is solved and rendered.
// Concrete nodes (blend, uniform, stamps, the actions' nodes) fill in
// tileFlags, solveTile and createTileRenderer.
//
// dirtyBits:
//   0x01 the tile records must be rebuilt from the material's UV tiles
//   0x02 the per-tile enable mask must be read again from the owning layer
//   0x04 the inputs must be solved again
//   0x08 the node is dirty
//   0x10 some tile's result changed in this pass
//   0x20 an upstream node was dirty in this pass
//   0x40 the node has never been updated
#include "paintengine/graph/EngineDag.h"
#include "paintengine/graph/EngineDagNodeUVTile.h"

#include "gl/nylpp/PixelFormat.h"

#include <boost/container/small_vector.hpp>
#include <boost/dynamic_bitset.hpp>
#include <boost/intrusive/list.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Zdk::PaintData {
class DataMaterialStack;
}

namespace Zdk::PaintEngine {

class EngineCompositingBase;
struct EngineRenderRequest;

// A set of UV tiles by UV-tile index. Where a node selects tiles by such a
// set, an index at or beyond the end counts as selected.
using EngineTileSet = boost::dynamic_bitset<std::uint64_t>;

// A change waiting to be applied to an object's nodes: levels AND, channel masks OR.
struct PendingChange {
    std::int32_t levelMask = -1;
    std::uint64_t channelMask = 0;

    bool isNone() const { return levelMask == -1; }
    void combine(std::int32_t level, std::uint64_t channels)
    {
        levelMask &= level;
        channelMask |= channels;
    }
};

class EngineDagNodeFlattenFlag {};

using EngineNodeHook = boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

class EngineDagNodeBase : public EngineDagPinBase, public EngineDagNodeFlattenFlag {
public:
    enum DirtyBit : std::uint32_t {
        TilesChanged = 0x01,
        TileMaskChanged = 0x02,
        InputsChanged = 0x04,
        NodeDirty = 0x08,
        TileResultChanged = 0x10,
        UpstreamDirty = 0x20,
        NeverUpdated = 0x40,
    };
    // The tileFlags bits the graph core reads itself.
    enum TileFlag : std::uint32_t {
        NewTilesKeepContent = 0x10,
        SingleChannel = 0x40,
        SharedDirtyMask = 0x80,
    };
    static constexpr std::uint64_t userChannelBits = 0xFF003FC000ULL;

    // Attaches to the owner's node list and queues itself for the next update.
    EngineDagNodeBase(EngineCompositingBase* owner, std::uint64_t channel);
    ~EngineDagNodeBase() override;

    virtual NYLpp::PixelLayout outputLayout() const;
    virtual std::int32_t inputLimit() const { return 3; }
    virtual std::uint32_t tileFlags() const = 0;
    virtual void solveTile(EngineDagNodeUVTile& tile) = 0;
    virtual void createTileRenderer(EngineRenderRequest& request) = 0;

    // The input at the index, made (unconnected) when missing; the table
    // grows as needed and inputs keep their address.
    EngineDagNodeInput& input(std::uint32_t index);
    EngineDagNodeInput* inputIfAny(std::uint32_t index) const;
    std::uint32_t inputCount() const { return std::uint32_t(inputs_.size()); }
    bool hasThirdInput();
    void truncateInputs(std::uint32_t count);
    void markDirty(std::int32_t levelMask, const EngineTileSet& tiles);
    void applyChange(const PendingChange& change, const EngineTileSet& tiles);
    void markTilesChanged();
    void markTileMaskChanged();
    // Dirty bit 2 and queued: what rewiring an input does.
    void markInputsChanged();
    EngineDagNodeUVTile* tileAt(std::uint32_t index) const;
    EngineDagNodeUVTile* tileForUV(std::array<std::int32_t, 2> uv) const;
    void prepareRenderPass(std::uint64_t stamp);
    const PaintData::DataMaterialStack* stackChannels() const;
    // 1 colour, 2 grey, 3 height-like, 4 normal.
    std::int32_t channelKind() const;
    bool isNormalChannel() const;
    // Forward mode 1 (forced) or the record's computed mode; a non-zero
    // mode forwards input 0.
    void solvePassthrough(EngineDagNodeUVTile& tile, bool forceForward);

    // The update of one engine pass (called by the graph update only).
    void update(std::uint64_t pass);
    void setChannelClass(std::int32_t value) { channelClass_ = value; }

    EngineCompositingBase* owner() const { return owner_; }
    std::uint64_t channel() const { return channel_; }
    std::uint32_t dirtyBits() const { return dirtyBits_; }
    void addDirtyBits(std::uint32_t bits) { dirtyBits_ |= bits; }
    bool thirdInputConnected() const { return thirdInputConnected_; }
    std::int32_t channelClass() const { return channelClass_; }
    std::array<std::int32_t, 2> inputChannelClasses() const { return inputChannelClasses_; }
    const std::vector<std::unique_ptr<EngineDagNodeUVTile>>& tiles() const { return tiles_; }
    std::size_t tileTableSize() const { return tileTable_.size(); }
    bool isQueued() const { return dirtyHook.is_linked(); }
    // Queues the node in its document's dirty-node list unless it is there.
    void queue();

    EngineNodeHook ownerHook;
    EngineNodeHook dirtyHook;
    std::int64_t visitOrder = -1;
    std::array<std::uint32_t, 2> orderingKey{0x7FFFFFFF, 0x7FFFFFFF};
    std::uint64_t jobCount = 0;

private:
    void rebuildTiles(std::uint64_t pass, const EngineTileSet* tileMask, std::uint32_t flags,
                      EngineDagNodeUVTile::ReleaseCounter& counter);
    void addTile(std::array<std::int32_t, 2> uv, std::uint64_t pass, const EngineTileSet* tileMask,
                 std::uint32_t flags);
    void checkTileResolution(EngineDagNodeUVTile& tile, EngineDagNodeUVTile::ReleaseCounter& counter);
    void solveInputs(std::uint64_t pass);

    EngineCompositingBase* owner_;
    std::uint64_t channel_;
    std::vector<std::unique_ptr<EngineDagNodeInput>> inputs_;
    std::vector<std::unique_ptr<EngineDagNodeUVTile>> tiles_;
    boost::container::small_vector<EngineDagNodeUVTile*, 8> tileTable_;
    std::uint32_t dirtyBits_ = TilesChanged | TileMaskChanged | NeverUpdated;
    bool thirdInputConnected_ = false;
    std::array<std::int32_t, 2> inputChannelClasses_{0, 0};
    std::int32_t channelClass_ = 0;
};

using EngineDirtyNodeList =
    boost::intrusive::list<EngineDagNodeBase,
                           boost::intrusive::member_hook<EngineDagNodeBase, EngineNodeHook, &EngineDagNodeBase::dirtyHook>,
                           boost::intrusive::constant_time_size<false>>;

// The pixel layout of a stored channel format ("sRGB8" 0 to "RGB32F" 8):
// grey channels carry value and alpha, colour channels four components.
NYLpp::PixelLayout channelFormatLayout(std::int32_t format);

} // namespace Zdk::PaintEngine
