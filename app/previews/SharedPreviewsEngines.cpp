#include "app/previews/SharedPreviewsEngines.h"

#include <stdexcept>
#include <utility>

namespace Zdk::Previews {

namespace {

template <class T>
std::shared_ptr<T> requireTarget(std::shared_ptr<T>&& target)
{
    if (!target)
        throw std::invalid_argument("a shared previews engine needs an engine to share");
    return std::move(target);
}

} // namespace

SharedObjectPreviewsEngine::SharedObjectPreviewsEngine(std::shared_ptr<IObjectPreviewsEngine>&& target)
    : target_(requireTarget(std::move(target)))
{
}

std::uint64_t SharedObjectPreviewsEngine::previewKey(const Object& object)
{
    return target_->previewKey(object);
}

std::unique_ptr<IPreviewsComputation> SharedObjectPreviewsEngine::computePreviews(const Object& object,
                                                                                  const PreviewsRequestOptions& options)
{
    return target_->computePreviews(object, options);
}

SharedResourcePreviewsEngine::SharedResourcePreviewsEngine(std::shared_ptr<IResourcePreviewsEngine>&& target)
    : target_(requireTarget(std::move(target)))
{
}

std::uint64_t SharedResourcePreviewsEngine::previewKey(AbstractResource* resource)
{
    return target_->previewKey(resource);
}

std::unique_ptr<IPreviewsComputation> SharedResourcePreviewsEngine::computePreviews(AbstractResource* resource,
                                                                                    const PreviewsRequestOptions& options)
{
    return target_->computePreviews(resource, options);
}

} // namespace Zdk::Previews
