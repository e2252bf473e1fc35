#pragma once
// What a chain hands to every compositor: the frame's registry and thread
// storage, render-queue size hints, and textures shared by key within a
// stack of levels (the bottom one lasts between frames; the chain pushes one
// per frame and one around each compositor's render).
#include "gl/compositors/RenderQueue.h"
#include "gl/nylpp/Texture.h"

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace ecs {
class Registry;
}

namespace Zdk::KxRenderer {

// A name and a number are never the same key.
using TextureKey = std::variant<std::string, std::int32_t>;

class CompositorContext {
public:
    CompositorContext();
    CompositorContext(const CompositorContext&) = delete;
    CompositorContext& operator=(const CompositorContext&) = delete;

    // The key's texture in a level, created (or re-created for another
    // description) on the frame's storage. Throws std::out_of_range for a
    // level outside the stack.
    NYLpp::Texture& texture(const TextureKey& key, std::size_t level, const NYLpp::Texture2DDesc& desc);
    NYLpp::Texture& texture(const TextureKey& key, const NYLpp::Texture2DDesc& desc);
    // The topmost texture of the key, or an empty texture.
    const NYLpp::Texture& find(const TextureKey& key) const;
    const NYLpp::Texture& find(std::int32_t key) const { return find(TextureKey(key)); }
    // Removes the key from the bottom level.
    bool remove(const TextureKey& key);

    void pushLevel();
    void popLevel();
    void begin(ecs::Registry& registry, NYLpp::ThreadLocalStorage& storage);
    void end();
    void reset();
    void destroyLevels();
    std::size_t levelCount() const { return levels_.size(); }

    ecs::Registry* registry() const { return registry_; }
    NYLpp::ThreadLocalStorage* storage() const { return storage_; }
    std::array<std::uint64_t, RenderQueue::bucketCount>& capacityHints() { return hints_; }
    std::int32_t targetRole() const { return targetRole_; }
    void setTargetRole(std::int32_t role) { targetRole_ = role; }

    void collectRenderables(RenderQueue& queue, const Camera& camera, const RenderTarget& target);

private:
    struct Entry {
        TextureKey key;
        NYLpp::Texture texture;
    };
    using Level = boost::container::small_vector<Entry, 3>;

    boost::container::small_vector<Level, 3> levels_;
    ecs::Registry* registry_ = nullptr;
    NYLpp::ThreadLocalStorage* storage_ = nullptr;
    std::array<std::uint64_t, RenderQueue::bucketCount> hints_{};
    std::int32_t targetRole_ = 0;
};

} // namespace Zdk::KxRenderer
