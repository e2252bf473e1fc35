#include "gl/compositors/RenderQueue.h"

#include "gl/nylpp/RenderPass.h"

namespace Zdk::KxRenderer {

RenderQueue::RenderQueue(std::int32_t kind, std::array<std::uint64_t, bucketCount>* hints)
    : passKind(kind)
    , hints_(hints)
{
    if (hints_)
        for (std::size_t i = 0; i < bucketCount; ++i)
            buckets[i].reserve((*hints_)[i]);
}

RenderQueue::~RenderQueue()
{
    if (hints_)
        for (std::size_t i = 0; i < bucketCount; ++i)
            (*hints_)[i] = std::max<std::uint64_t>((*hints_)[i], buckets[i].size());
}

RendererParameters::RendererParameters(NYLpp::RenderPass& p, const RenderTarget& t, const Camera& c, ShadingExtras& e)
    : pass(&p)
    , target(&t)
    , camera(&c)
    , extras(&e)
{
}

const NYLpp::StateOverride& RendererParameters::frontFacesOverride()
{
    if (!front_) {
        const NYLpp::StateSetting cullBack[] = {NYLpp::StateSetting::of(NYLpp::StateKey::CullMode, 2)};
        front_.emplace(*pass->storage(), cullBack);
    }
    return *front_;
}

const NYLpp::StateOverride& RendererParameters::backFacesOverride()
{
    if (!back_) {
        const NYLpp::StateSetting cullFront[] = {NYLpp::StateSetting::of(NYLpp::StateKey::CullMode, 1)};
        back_.emplace(*pass->storage(), cullFront);
    }
    return *back_;
}

} // namespace Zdk::KxRenderer
