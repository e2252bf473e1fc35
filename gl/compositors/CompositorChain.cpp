#include "gl/compositors/CompositorChain.h"

#include "gl/compositors/RenderTarget.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <variant>

namespace Zdk::KxRenderer {

const char* pixelFormatName(NYLpp::PixelFormat format)
{
    switch (format) {
    case NYLpp::FormatRGBA8: return "RGBA8";
    case NYLpp::FormatSrgb8Alpha8: return "sRGB8";
    case NYLpp::FormatRGBA16F: return "RGBA16F";
    default: return "unknown";
    }
}

CompositorChain::CompositorChain()
    : context_(std::make_unique<CompositorContext>())
{
}

CompositorChain::~CompositorChain()
{
    blit_.reset();
    cache_.clear();
    context_->destroyLevels();
    entries_.clear();
}

CompositorChain::CompositorChain(CompositorChain&&) noexcept = default;
CompositorChain& CompositorChain::operator=(CompositorChain&&) noexcept = default;

void CompositorChain::add(std::int32_t mask, std::unique_ptr<Compositor> compositor)
{
    entries_.push_back({std::move(compositor), mask});
}

void CompositorChain::addCached(std::int32_t mask, std::unique_ptr<Compositor> compositor)
{
    cache_.push_back({compositor.get(), NYLpp::Texture(), emptyRect});
    add(mask, std::move(compositor));
}

std::vector<Compositor*> CompositorChain::activeCompositors() const
{
    std::vector<Compositor*> active;
    for (const auto& entry : entries_)
        if ((entry.mask & mask_) != 0 && entry.compositor->isEnabled())
            active.push_back(entry.compositor.get());
    return active;
}

std::vector<NYLpp::PixelFormat> CompositorChain::resolveFormats(const std::vector<Compositor*>& active,
                                                                NYLpp::PixelFormat target)
{
    std::vector<NYLpp::PixelFormat> formats(active.size());
    NYLpp::PixelFormat f = target;
    for (std::size_t i = active.size(); i-- > 0;) {
        if (active[i]->targetKind() != 2)
            f = active[i]->outputFormat(f, *context_);
        formats[i] = f;
        if (active[i]->inputUsage() == 0)
            f = active[i]->workingFormat(f, *context_);
    }
    return formats;
}

void CompositorChain::clear(NYLpp::ThreadLocalStorage& storage)
{
    for (auto& entry : entries_)
        entry.compositor->releaseGlResources(storage);
    entries_.clear();
    context_->destroyLevels();
}

void CompositorChain::invalidate(NYLpp::ThreadLocalStorage& storage)
{
    for (auto& record : cache_)
        record.texture.release();
    for (auto& entry : entries_)
        entry.compositor->invalidate(storage);
    context_->reset();
}

namespace {

// A texture a render step reads or writes: borrowed or owned.
using TextureSlot = std::variant<NYLpp::Texture*, NYLpp::Texture>;

NYLpp::Texture* slotTexture(TextureSlot& slot)
{
    if (auto* pointer = std::get_if<NYLpp::Texture*>(&slot))
        return *pointer;
    return &std::get<NYLpp::Texture>(slot);
}

} // namespace

void CompositorChain::render(ecs::Registry& registry, const Camera& camera, float pixelScale, NYLpp::Texture& target,
                             NYLpp::ThreadLocalStorage& storage)
{
    const std::vector<Compositor*> active = activeCompositors();
    if (active.empty())
        return;
    CompositorContext& context = *context_;
    context.begin(registry, storage);
    struct EndFrame {
        CompositorContext& context;
        ~EndFrame() { context.end(); }
    } endFrame{context};

    const auto width = target.size()[0];
    const auto height = target.size()[1];
    const std::array<float, 2> scale{pixelScale, pixelScale};
    const std::vector<NYLpp::PixelFormat> formats = resolveFormats(active, target.format());
    auto recordOf = [&](const Compositor* c) -> CacheRecord* {
        for (auto& record : cache_)
            if (record.compositor == c)
                return &record;
        return nullptr;
    };
    auto indexOf = [&](const Compositor* c) {
        return std::size_t(std::find(active.begin(), active.end(), c) - active.begin());
    };

    for (auto& record : cache_) {
        const std::size_t i = indexOf(record.compositor);
        const bool keep = i < active.size() && !record.texture.isEmpty()
                          && record.texture.desc2D() == NYLpp::Texture2DDesc{width, height, 0, formats[i]};
        if (!keep)
            record.texture.release();
    }

    Rect dirty = emptyRect;
    for (std::size_t i = 0; i < active.size(); ++i) {
        const RenderTarget t({std::int32_t(width), std::int32_t(height)}, formats[i], scale, context.targetRole());
        Rect r = active[i]->outputSize(dirty, camera, t, context);
        if (!isEmpty(dirty) && !contains(r, dirty))
            r = unite(r, dirty);
        if (CacheRecord* record = recordOf(active[i])) {
            if (record->texture.isEmpty())
                r = camera.viewport;
            record->dirty = r;
        }
        dirty = r;
    }
    if (isEmpty(dirty))
        return;

    boost::container::small_vector<Step, 10> steps;
    Rect rect = dirty;
    std::int32_t mode = 0;
    NYLpp::PixelFormat format = target.format();
    std::int32_t followingKind = 0;
    for (std::size_t i = active.size(); i-- > 0;) {
        Compositor* c = active[i];
        Step step;
        step.compositor = c;
        if (CacheRecord* record = recordOf(c)) {
            step.rect = record->dirty;
            step.mode = 1;
            if (followingKind == 0) {
                if (!blit_)
                    blit_ = makeBlitCompositor();
                steps.push_back({blit_.get(), rect, mode, format});
                mode = 1;
            }
        } else {
            step.rect = rect;
            step.mode = mode;
        }
        step.format = formats[i];
        steps.push_back(step);
        if (i == 0)
            break;
        if (c->inputUsage() == 0)
            mode = 2;
        else if (c->inputUsage() == 1)
            mode = step.mode;
        const Rect input = c->renderSize(step.rect, camera);
        rect = isEmpty(input) ? step.rect : unite(input, step.rect);
        format = c->workingFormat(step.format, context);
        followingKind = c->targetKind();
    }

    if (sharedDepth_) {
        int users = 0;
        bool cachedUser = false;
        for (Compositor* c : active) {
            if (c->depthUsage() == 1) {
                ++users;
                cachedUser = cachedUser || recordOf(c) != nullptr;
            }
        }
        if (users > 0)
            context.texture(TextureKey(1), cachedUser ? 0 : 1, NYLpp::Texture2DDesc{width, height, 0, NYLpp::FormatDepth32});
    }

    static NYLpp::Texture emptyInput;
    std::array<TextureSlot, 4> slots{&emptyInput, static_cast<NYLpp::Texture*>(nullptr),
                                     static_cast<NYLpp::Texture*>(nullptr), &target};
    int in = 0, out = 1;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const Step& step = *it;
        if (step.compositor->inputUsage() == 0) {
            std::swap(in, out);
            if (out == 2)
                out = in == 0 ? 1 : 0;
        }
        NYLpp::Texture* t = slotTexture(slots[out]);
        const bool reusable = step.mode == 2 && t && !t->isEmpty() && t->format() == step.format;
        if (!reusable) {
            const NYLpp::Texture2DDesc desc{width, height, 0, step.format};
            if (step.mode == 0) {
                out = 3;
            } else if (step.mode == 1) {
                CacheRecord& record = cache_.front();
                if (record.texture.isEmpty())
                    record.texture = NYLpp::Texture(storage, NYLpp::TextureDesc::fromDesc2D(desc, 5));
                slots[2] = &record.texture;
                out = 2;
            } else {
                slots[out] = NYLpp::Texture(storage, NYLpp::TextureDesc::fromDesc2D(desc, 5));
            }
        }
        if (isEmpty(step.rect))
            continue;
        NYLpp::Texture& output = *slotTexture(slots[out]);
        RenderTarget t2(output.desc2D(), scale, context.targetRole());
        t2.scissor = t2.pixelRect(step.rect);
        NYLpp::Texture* input = slotTexture(slots[in]);
        context.pushLevel();
        struct PopLevel {
            CompositorContext& context;
            ~PopLevel() { context.popLevel(); }
        } pop{context};
        step.compositor->render(input ? *input : emptyInput, camera, t2, output, context);
    }
}

} // namespace Zdk::KxRenderer
