#pragma once
// Adapters that let one engine instance be registered under several keys:
// each registration owns an adapter, and the adapters share the engine, which
// goes when the last of them does.
#include "app/previews/PreviewsEngines.h"

#include <memory>

namespace Zdk::Previews {

class SharedObjectPreviewsEngine final : public IObjectPreviewsEngine {
public:
    // Takes the engine over; the source is left empty.
    explicit SharedObjectPreviewsEngine(std::shared_ptr<IObjectPreviewsEngine>&& target);

    std::uint64_t previewKey(const Object& object) override;
    std::unique_ptr<IPreviewsComputation> computePreviews(const Object& object,
                                                          const PreviewsRequestOptions& options) override;

private:
    std::shared_ptr<IObjectPreviewsEngine> target_;
};

class SharedResourcePreviewsEngine final : public IResourcePreviewsEngine {
public:
    explicit SharedResourcePreviewsEngine(std::shared_ptr<IResourcePreviewsEngine>&& target);

    std::uint64_t previewKey(AbstractResource* resource) override;
    std::unique_ptr<IPreviewsComputation> computePreviews(AbstractResource* resource,
                                                          const PreviewsRequestOptions& options) override;

private:
    std::shared_ptr<IResourcePreviewsEngine> target_;
};

} // namespace Zdk::Previews
