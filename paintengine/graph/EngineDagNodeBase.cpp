#include "paintengine/graph/EngineDagNodeBase.h"

#include "paintengine/graph/EngineChannelKinds.h"
#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/seams/EngineDocument.h"
#include "paintengine/seams/EngineLayerBase.h"
#include "paintengine/seams/EngineMaterial.h"

#include "paintdata/DataDocuments.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace Zdk::PaintEngine {

NYLpp::PixelLayout channelFormatLayout(std::int32_t format)
{
    using T = NYLpp::ComponentType;
    switch (format) {
    case 0: return {T::Srgb, 1, 4};
    case 1: return {T::UNorm, 1, 2};
    case 2: return {T::UNorm, 1, 4};
    case 3: return {T::UNorm, 2, 2};
    case 4: return {T::UNorm, 2, 4};
    case 5: return {T::Float, 2, 2};
    case 6: return {T::Float, 2, 4};
    case 7: return {T::Float, 4, 2};
    case 8: return {T::Float, 4, 4};
    default: return {T::UNorm, 2, 2};
    }
}

EngineDagNodeBase::EngineDagNodeBase(EngineCompositingBase* owner, std::uint64_t channel)
    : EngineDagPinBase(Node), owner_(owner), channel_(channel)
{
    inputs_.reserve(4);
    if (owner_)
        owner_->attachNode(*this);
    queue();
}

EngineDagNodeBase::~EngineDagNodeBase()
{
    EngineDagNodeUVTile::ReleaseCounter counter{this};
    for (auto& tile : tiles_)
        tile->releaseSurface(counter);
    counter.report();
    detachUsers();
    tileTable_.clear();
    tiles_.clear();
    inputs_.clear();
    if (dirtyHook.is_linked())
        dirtyHook.unlink();
    if (ownerHook.is_linked())
        ownerHook.unlink();
}

void EngineDagNodeBase::queue()
{
    if (dirtyHook.is_linked() || !owner_)
        return;
    if (EngineDocument* document = engineDocumentOf(owner_); document && document->dirtyNodes)
        document->dirtyNodes->push_back(*this);
}

NYLpp::PixelLayout EngineDagNodeBase::outputLayout() const
{
    if (channel_ == 0)
        return {NYLpp::ComponentType::UNorm, 2, std::uint8_t(channelClass_ == 2 ? 1 : 2)};
    std::vector<const PaintData::DataChannel*> channels;
    if (const auto* stack = stackChannels()) {
        for (const auto& c : stack->channels)
            channels.push_back(&c);
    }
    std::sort(channels.begin(), channels.end(),
              [](const auto* a, const auto* b) { return std::uint64_t(a->type) < std::uint64_t(b->type); });
    auto it = std::lower_bound(channels.begin(), channels.end(), channel_,
                               [](const auto* c, std::uint64_t type) { return std::uint64_t(c->type) < type; });
    if (it != channels.end() && std::uint64_t((*it)->type) == channel_)
        return channelFormatLayout(std::int32_t((*it)->format));
    return {NYLpp::ComponentType::UNorm, 2, 2};
}

EngineDagNodeInput& EngineDagNodeBase::input(std::uint32_t index)
{
    if (index >= inputs_.size())
        inputs_.resize(std::size_t(index) + 1);
    if (!inputs_[index])
        inputs_[index] = std::make_unique<EngineDagNodeInput>(this, index);
    return *inputs_[index];
}

EngineDagNodeInput* EngineDagNodeBase::inputIfAny(std::uint32_t index) const
{
    return index < inputs_.size() ? inputs_[index].get() : nullptr;
}

bool EngineDagNodeBase::hasThirdInput()
{
    return input(2).sourceNode() != nullptr;
}

void EngineDagNodeBase::truncateInputs(std::uint32_t count)
{
    if (count < inputs_.size())
        inputs_.resize(count);
}

void EngineDagNodeBase::markInputsChanged()
{
    dirtyBits_ |= InputsChanged;
    queue();
}

void EngineDagNodeBase::markDirty(std::int32_t levelMask, const EngineTileSet& tiles)
{
    if (!(dirtyBits_ & NodeDirty) && levelMask != -1) {
        dirtyBits_ |= NodeDirty;
        queue();
    }
    for (auto& tile : tiles_) {
        if (tile->uvTileIndex >= tiles.size() || tiles.test(tile->uvTileIndex))
            tile->applyDirtyMask(std::uint32_t(levelMask));
    }
}

void EngineDagNodeBase::applyChange(const PendingChange& change, const EngineTileSet& tiles)
{
    const bool concerned = channel_ == 0 || (channel_ & change.channelMask) != 0;
    markDirty(concerned ? change.levelMask : -1, tiles);
}

void EngineDagNodeBase::markTilesChanged()
{
    dirtyBits_ |= TilesChanged | TileMaskChanged;
    queue();
}

void EngineDagNodeBase::markTileMaskChanged()
{
    dirtyBits_ |= TileMaskChanged;
    queue();
}

EngineDagNodeUVTile* EngineDagNodeBase::tileAt(std::uint32_t index) const
{
    return index < tileTable_.size() ? tileTable_[index] : nullptr;
}

EngineDagNodeUVTile* EngineDagNodeBase::tileForUV(std::array<std::int32_t, 2> uv) const
{
    EngineMaterial* material = owner_ ? engineMaterialOf(owner_) : nullptr;
    if (!material)
        return tileAt(0);
    const auto found = material->findUVTile(uv);
    return found.found ? tileAt(found.index) : nullptr;
}

void EngineDagNodeBase::prepareRenderPass(std::uint64_t stamp)
{
    if (owner_)
        owner_->prepareRenderPass(stamp);
}

const PaintData::DataMaterialStack* EngineDagNodeBase::stackChannels() const
{
    return owner_ ? materialStackDataOf(owner_) : nullptr;
}

std::int32_t EngineDagNodeBase::channelKind() const
{
    if (channel_ & userChannelBits) {
        if (const auto* stack = stackChannels()) {
            for (const auto& c : stack->channels) {
                if (std::uint64_t(c.type) == channel_)
                    return c.userIsColorManaged ? KindColor : KindGrey;
            }
        }
        return KindGrey;
    }
    return channelValueKind(channel_);
}

bool EngineDagNodeBase::isNormalChannel() const
{
    if (channel_ & userChannelBits)
        return false;
    return channel_ == 0x400000 || channel_ == 0x100000000000;
}

void EngineDagNodeBase::solvePassthrough(EngineDagNodeUVTile& tile, bool forceForward)
{
    tile.forwardMode = forceForward ? 1 : tile.computeForwardMode(thirdInputConnected_);
    if (tile.forwardMode != 0)
        tile.forward = tile.input(0);
}

// --- the update of one pass ---

void EngineDagNodeBase::update(std::uint64_t pass)
{
    const std::uint32_t flags = tileFlags();
    std::optional<EngineTileSet> tileMask;
    bool maskRead = false;
    if (dirtyBits_ & (TilesChanged | TileMaskChanged)) {
        dirtyBits_ &= ~TileMaskChanged;
        maskRead = true;
        for (EngineCompositingBase* o = owner_; o; o = o->compositingParent()) {
            if (o->isLayer()) {
                tileMask = static_cast<EngineLayerBase*>(o)->uvTileMask();
                break;
            }
        }
    }
    if (dirtyBits_ & TilesChanged) {
        dirtyBits_ &= ~TilesChanged;
        EngineDagNodeUVTile::ReleaseCounter counter{this};
        rebuildTiles(pass, tileMask ? &*tileMask : nullptr, flags, counter);
        counter.report();
    }
    solveInputs(pass);

    if (channel_ == 0) {
        const std::int32_t newClass = ((flags & SingleChannel) || inputChannelClasses_[0] == 2) ? 2 : 1;
        const std::int32_t previous = channelClass_;
        setChannelClass(newClass);
        if (previous != 0 && previous != newClass) {
            dirtyBits_ |= NodeDirty;
            for (auto& tile : tiles_)
                tile->applyDirtyMask(0);
        }
    }

    if ((dirtyBits_ & (NodeDirty | UpstreamDirty | NeverUpdated)) || maskRead) {
        EngineDagNodeUVTile::ReleaseCounter counter{this};
        std::uint32_t acc = EngineDagNodeUVTile::allOnes;
        for (auto& tile : tiles_) {
            tile->mergeInputDirtiness();
            acc &= tile->dirtyMask;
        }
        if (tileMask) {
            for (auto& tile : tiles_) {
                const bool enabled = tile->uvTileIndex < tileMask->size() && tileMask->test(tile->uvTileIndex);
                if (enabled && !tile->enabled)
                    tile->passKey = 0; // setting the bit again forces a solve
                tile->enabled = enabled;
            }
        }
        if ((flags & SharedDirtyMask) && acc != EngineDagNodeUVTile::allOnes) {
            for (auto& tile : tiles_)
                tile->dirtyMask &= acc;
        }
        for (auto& tilePtr : tiles_) {
            EngineDagNodeUVTile& tile = *tilePtr;
            if (tile.dirtyMask == EngineDagNodeUVTile::allOnes && tile.passKey != 0)
                continue;
            tile.previousForward = tile.forward;
            tile.previousForwardMode = tile.forwardMode;
            tile.passKey = pass;
            if (tile.enabled) {
                tile.forwardMode = 0;
                const bool keepContent = pass != 0 && (tile.pendingFlags & tile.dirtyMask) == 1 && tile.hasSurface() &&
                                         !tile.surface->isEmpty();
                if (!keepContent)
                    solveTile(tile);
                if (tile.forwardMode == 0)
                    tile.forward.reset(0);
            } else {
                tile.forwardMode = 1;
                tile.forward = tile.input(0);
            }
            if (tile.forwardMode == 1 || tile.previousForwardMode == 1) {
                tile.releaseSurface(counter);
                tile.storedContentId = -1;
                tile.dirtyGrid.clear();
                if (!SolvedPtr::forwardEquals(tile.forward, tile.forwardMode, tile.previousForward,
                                              tile.previousForwardMode))
                    dirtyBits_ |= TileResultChanged;
            }
            if (tile.forwardMode == 1) {
                tile.dirtyMask = EngineDagNodeUVTile::allOnes;
                tile.pendingFlags = EngineDagNodeUVTile::allOnes;
            }
            if (dirtyBits_ & NeverUpdated) {
                tile.previousForward = tile.forward;
                tile.previousForwardMode = tile.forwardMode;
            }
            if (tile.dirtyMask != EngineDagNodeUVTile::allOnes)
                tile.resetForPass(pass, counter);
        }
        counter.report();
    }

    const std::uint32_t e = ((dirtyBits_ & (NodeDirty | UpstreamDirty | NeverUpdated)) ? UpstreamDirty : 0) |
                            (dirtyBits_ & TileResultChanged);
    if (e != 0) {
        for (EngineDagLink& user : users()) {
            walkDownstream(&user, [e](EngineDagLink& link) {
                if (link.linkKind() == EngineDagLink::NodeInput)
                    static_cast<EngineDagNodeInput&>(link).node->addDirtyBits(e);
                else if (link.linkKind() == EngineDagLink::Output)
                    link.markChanged();
            });
        }
    }
    dirtyBits_ &= ~(NodeDirty | TileResultChanged | UpstreamDirty | NeverUpdated);
}

void EngineDagNodeBase::rebuildTiles(std::uint64_t pass, const EngineTileSet* tileMask, std::uint32_t flags,
                                     EngineDagNodeUVTile::ReleaseCounter& counter)
{
    tileTable_.clear();
    EngineMaterial* material = owner_ ? engineMaterialOf(owner_) : nullptr;
    if (!material || !material->tiles().usesUvTiles) {
        for (auto it = tiles_.begin(); it != tiles_.end();) {
            if ((*it)->uv != std::array<std::int32_t, 2>{0, 0}) {
                (*it)->releaseSurface(counter);
                it = tiles_.erase(it);
            } else {
                ++it;
            }
        }
        if (tiles_.empty()) {
            addTile({0, 0}, pass, tileMask, flags);
        } else {
            // Only the first record of the tile (0, 0) is kept.
            while (tiles_.size() > 1) {
                tiles_.back()->releaseSurface(counter);
                tiles_.pop_back();
            }
            checkTileResolution(*tiles_.front(), counter);
            tiles_.front()->uvTileIndex = 0;
            tileTable_.push_back(tiles_.front().get());
        }
        return;
    }
    std::vector<std::unique_ptr<EngineDagNodeUVTile>> previous = std::move(tiles_);
    tiles_.clear();
    const auto& slots = material->tiles().slots;
    tileTable_.reserve(slots.size());
    for (const EngineUVTileSlot& slot : slots) {
        if (!slot.present) {
            tileTable_.push_back(nullptr);
            continue;
        }
        auto it = std::find_if(previous.begin(), previous.end(),
                               [&](const auto& record) { return record && record->uv == slot.uv; });
        if (it != previous.end()) {
            std::unique_ptr<EngineDagNodeUVTile> record = std::move(*it);
            previous.erase(it);
            record->uvTileIndex = std::uint32_t(tileTable_.size());
            tileTable_.push_back(record.get());
            tiles_.push_back(std::move(record));
            checkTileResolution(*tiles_.back(), counter);
        } else {
            addTile(slot.uv, pass, tileMask, flags);
        }
    }
    for (auto& record : previous)
        record->releaseSurface(counter);
    previous.clear();
}

void EngineDagNodeBase::addTile(std::array<std::int32_t, 2> uv, std::uint64_t pass, const EngineTileSet* tileMask,
                                std::uint32_t flags)
{
    auto record = std::make_unique<EngineDagNodeUVTile>(this, pass);
    record->uv = uv;
    record->uvTileIndex = std::uint32_t(tileTable_.size());
    record->passStamp = pass;
    record->reserveInputs(inputs_.size());
    tileTable_.push_back(record.get());
    if (tileMask)
        record->enabled = record->uvTileIndex < tileMask->size() && tileMask->test(record->uvTileIndex);
    if (flags & NewTilesKeepContent)
        record->dirtyMask |= 1;
    tiles_.push_back(std::move(record));
    dirtyBits_ |= InputsChanged;
}

void EngineDagNodeBase::checkTileResolution(EngineDagNodeUVTile& tile, EngineDagNodeUVTile::ReleaseCounter& counter)
{
    if (!tile.hasSurface())
        return;
    EngineMaterial* material = owner_ ? engineMaterialOf(owner_) : nullptr;
    if (!material)
        return;
    const auto log2Floor = [](std::int32_t v) { return v > 0 ? std::int32_t(std::bit_width(std::uint32_t(v))) - 1 : -1; };
    const std::array<std::int32_t, 2> held{log2Floor(tile.surface->width()), log2Floor(tile.surface->height())};
    if (held != material->tileResolutionLog2(tile.uvTileIndex)) {
        tile.releaseSurface(counter);
        tile.storedContentId = -1;
        tile.dirtyGrid.clear();
    }
}

void EngineDagNodeBase::solveInputs(std::uint64_t pass)
{
    const std::size_t n = inputs_.size();
    boost::container::small_vector<EngineDagNodeBase*, 4> upstream(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        if (inputs_[i])
            upstream[i] = inputs_[i]->sourceNode();
    }
    if (channel_ == 0) {
        inputChannelClasses_[0] = n > 0 && upstream[0] ? upstream[0]->channelClass() : 0;
        inputChannelClasses_[1] = n > 1 && upstream[1] ? upstream[1]->channelClass() : 0;
    }
    if (!(dirtyBits_ & (InputsChanged | TileResultChanged)))
        return;
    dirtyBits_ &= ~InputsChanged;
    const bool third = n > 2 && upstream[2] != nullptr;
    const bool changed = !(dirtyBits_ & NeverUpdated) && third != thirdInputConnected_;
    if (changed)
        dirtyBits_ |= NodeDirty;
    thirdInputConnected_ = third;
    for (auto& tilePtr : tiles_) {
        EngineDagNodeUVTile& tile = *tilePtr;
        for (std::size_t i = 0; i < n; ++i) {
            EngineDagNodeUVTile* u = upstream[i] ? upstream[i]->tileAt(tile.uvTileIndex) : nullptr;
            SolvedPtr value;
            if (u && u->forwardMode == 1)
                value = u->forward;
            else
                value.set(u);
            if (dirtyBits_ & NeverUpdated) {
                tile.setInputFast(i, value);
            } else if (tile.setInput(i, value, pass)) {
                dirtyBits_ |= NodeDirty;
            }
        }
        tile.resizeInputs(n);
        if (changed)
            tile.applyDirtyMask(0);
    }
}

} // namespace Zdk::PaintEngine
