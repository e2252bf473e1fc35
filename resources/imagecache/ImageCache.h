#pragma once
// The process-wide cache of decoded resource images. A request names an image,
// a UV tile and a wanted size; the cache answers from a surface it holds, by
// shrinking a larger one it holds, or by reading and decoding the file on
// worker threads. Identical requests in flight share one computation, and the
// cache holds at most a fixed number of surfaces (ten for the process-wide
// one): when all are in use outside the cache, requests wait for a release.
//
// Every state change runs on the cache's own serial queue; the slow stages
// run on the program's file-reading queue and thread pool (ondrax's
// SerialPool and ThreadPool executors, which must be installed).
#include "resources/image/TileNaming.h"
#include "resources/imagecache/ImageHandle.h"
#include "zdkqt/surfaces/SurfaceLayout.h"

#include "ondrax/future.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zdk {

class ResourceImage;

class ImageCache {
public:
    struct Statistics {
        std::uint64_t cacheHit = 0;
        std::uint64_t aggregatedComputation = 0;
        std::uint64_t load = 0;
        std::uint64_t rescale = 0;
        std::uint64_t queuedComputation = 0;
    };

    explicit ImageCache(std::uint64_t capacity);
    // Clears the cache on its queue; requests still waiting get empty handles.
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The process-wide cache, created on first use and never destroyed.
    static ImageCache& instance();

    // The image of one tile fitted into the wanted size (all ones: full size).
    // Never blocks. The future holds an empty handle when the image is gone,
    // has no file for the tile, or cannot be read or decoded (the reason is
    // logged on the channel "ResourceImage").
    ondrax::future<image_handle> getAsync(ResourceImage* image, Surfaces::SurfaceSize size, UvTile tile);
    // The same, waiting on the calling thread: never on the GUI thread, which
    // must not wait for a file read and a decode.
    image_handle get(ResourceImage* image, Surfaces::SurfaceSize size, UvTile tile);

    Statistics statistics() const;
    std::string stats() const;

    struct Impl_;

private:
    std::shared_ptr<Impl_> d_;
};

} // namespace Zdk
