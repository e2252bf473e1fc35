#include "gl/compositors/CompositorContext.h"

#include "gl/compositors/SceneViews.h"

#include <stdexcept>

namespace Zdk::KxRenderer {

CompositorContext::CompositorContext()
{
    levels_.emplace_back();
}

NYLpp::Texture& CompositorContext::texture(const TextureKey& key, std::size_t level, const NYLpp::Texture2DDesc& desc)
{
    if (level >= levels_.size())
        throw std::out_of_range("vector::at out of range");
    Level& entries = levels_[level];
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries.end()) {
        entries.push_back({key, NYLpp::Texture()});
        it = std::prev(entries.end());
    }
    if (it->texture.isEmpty() || !(it->texture.desc2D() == desc)) {
        NYLpp::TextureDesc full = NYLpp::TextureDesc::fromDesc2D(desc, 5);
        if (NYLpp::pixelFormatInfo(desc.format).componentType == NYLpp::ComponentType::Depth)
            full.usage = 9;
        it->texture = NYLpp::Texture(*storage_, full);
    }
    return it->texture;
}

NYLpp::Texture& CompositorContext::texture(const TextureKey& key, const NYLpp::Texture2DDesc& desc)
{
    return texture(key, levels_.size() - 1, desc);
}

const NYLpp::Texture& CompositorContext::find(const TextureKey& key) const
{
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level)
        for (const Entry& e : *level)
            if (e.key == key)
                return e.texture;
    static const NYLpp::Texture empty;
    return empty;
}

bool CompositorContext::remove(const TextureKey& key)
{
    if (levels_.empty())
        return false;
    Level& bottom = levels_.front();
    auto it = std::find_if(bottom.begin(), bottom.end(), [&](const Entry& e) { return e.key == key; });
    if (it == bottom.end())
        return false;
    if (it != std::prev(bottom.end()))
        *it = std::move(bottom.back());
    bottom.pop_back();
    return true;
}

void CompositorContext::pushLevel()
{
    levels_.emplace_back();
}

void CompositorContext::popLevel()
{
    if (!levels_.empty())
        levels_.pop_back();
}

void CompositorContext::begin(ecs::Registry& registry, NYLpp::ThreadLocalStorage& storage)
{
    registry_ = &registry;
    storage_ = &storage;
    pushLevel();
}

void CompositorContext::end()
{
    popLevel();
    registry_ = nullptr;
    storage_ = nullptr;
}

void CompositorContext::reset()
{
    destroyLevels();
    pushLevel();
}

void CompositorContext::destroyLevels()
{
    while (!levels_.empty())
        levels_.pop_back();
}

void CompositorContext::collectRenderables(RenderQueue& queue, const Camera& camera, const RenderTarget& target)
{
    KxRenderer::collectRenderables(queue, *registry_, camera, target, *storage_);
}

} // namespace Zdk::KxRenderer
