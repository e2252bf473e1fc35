#pragma once
// The two kinds of preview engines the previews manager calls: engines of
// data objects and engines of library resources. An engine that serves both
// derives from MixedPreviewsEngine.
#include <cstdint>
#include <memory>

namespace Zdk {
class Object;
class AbstractResource;
} // namespace Zdk

namespace Zdk::Previews {

// What the previews manager asks of a request; engines pass it on untouched.
struct PreviewsRequestOptions;

// One preview computation handed back to the previews manager, which owns it.
class IPreviewsComputation {
public:
    virtual ~IPreviewsComputation() = default;
};

class IObjectPreviewsEngine {
public:
    virtual ~IObjectPreviewsEngine() = default;
    // Changes whenever something the object's preview depends on changes.
    virtual std::uint64_t previewKey(const Object& object) = 0;
    // Null when there is nothing to compute.
    virtual std::unique_ptr<IPreviewsComputation> computePreviews(const Object& object,
                                                                  const PreviewsRequestOptions& options) = 0;
};

class IResourcePreviewsEngine {
public:
    virtual ~IResourcePreviewsEngine() = default;
    virtual std::uint64_t previewKey(AbstractResource* resource) = 0;
    virtual std::unique_ptr<IPreviewsComputation> computePreviews(AbstractResource* resource,
                                                                  const PreviewsRequestOptions& options) = 0;
};

class MixedPreviewsEngine : public IObjectPreviewsEngine, public IResourcePreviewsEngine {
};

} // namespace Zdk::Previews
