#include "resources/imagecache/ImageCache.h"

#include "ondrax/executor_table.h"
#include "ondrax/packaged_task.h"
#include "ondrax/serial_queue.h"
#include "resources/image/ResourceImage.h"
#include "resources/imagecache/ImageLoadStages.h"
#include "zdkqt/ApplicationLog.h"
#include "zdkqt/MurmurHash.h"

#include <absl/container/flat_hash_map.h>
#include <boost/container/small_vector.hpp>
#include <boost/container_hash/hash.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <tuple>

namespace Zdk {

namespace {

using Surfaces::SurfaceSize;
using ondrax::ExecutorKind;
using Waiter = ondrax::packaged_task<image_handle(std::shared_ptr<SurfaceICC>)>;

// The image and tile a surface comes from: a digest of the tile's version
// bytes, so that two images with equal files share their surfaces. Zero when
// the image has no file for the tile.
struct ContentKey {
    std::uint64_t words[2] = {0, 0};
    bool operator==(const ContentKey& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1];
    }
};

ContentKey contentKey(const std::optional<ResourceImage::SurfaceDesc>& source)
{
    ContentKey key;
    if (source && !source->version.isEmpty())
        murmurHash3_x64_128(source->version.constData(), std::uint64_t(source->version.size()), kContentHashSeed,
                            key.words);
    return key;
}

// One computation: an image and tile at one wanted size.
struct RequestKey {
    ContentKey key;
    SurfaceSize size;
    bool operator==(const RequestKey& other) const { return key == other.key && size == other.size; }
};

struct RequestKeyHash {
    std::size_t operator()(const RequestKey& request) const
    {
        std::size_t seed = 0;
        boost::hash_combine(seed, request.key.words[0]);
        boost::hash_combine(seed, request.key.words[1]);
        boost::hash_combine(seed, request.size.width);
        boost::hash_combine(seed, request.size.height);
        return seed;
    }
};

// What a local file looked like: a failed image is tried again once its file
// changes. Files in archives change only through the program, with a new
// version and so a new key.
struct FileStamp {
    qint64 size = -1;
    qint64 modified = -1;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    return file.exists() ? FileStamp{file.size(), file.lastModified().toMSecsSinceEpoch()} : FileStamp{-2, -2};
}

struct CacheEntry {
    ContentKey key;
    std::shared_ptr<SurfaceICC> surface;
    SurfaceSize fullSize; // of the image the surface was made from
    FileStamp failedFile; // of the file an empty surface failed to come from

    SurfaceSize size() const { return surface->surface.size(); }
    bool isFullSize() const { return size() == fullSize; }
};

using EntryOrder = std::tuple<std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t>;

struct EntryOrderOf {
    using result_type = EntryOrder;
    result_type operator()(const CacheEntry& entry) const
    {
        const SurfaceSize size = entry.size();
        return {entry.key.words[0], entry.key.words[1], size.width, size.height};
    }
};

namespace mi = boost::multi_index;
// The recency list (front: most recently used) and the order by key and size.
using Entries = mi::multi_index_container<CacheEntry, mi::indexed_by<mi::sequenced<>, mi::ordered_unique<EntryOrderOf>>>;

struct QueuedRequest {
    WeakRef<AbstractResource> image;
    UvTile tile;
    SurfaceSize size;
    Waiter waiter;
};

// The answer of a lookup: a held surface, a larger one to shrink, or nothing.
struct Lookup {
    std::shared_ptr<SurfaceICC> hit;
    std::shared_ptr<SurfaceICC> rescaleFrom;
    SurfaceSize fullSize;
};

std::shared_ptr<SurfaceICC> noImage()
{
    return std::make_shared<SurfaceICC>();
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ResourceImage", text);
}

} // namespace

struct ImageCache::Impl_ : std::enable_shared_from_this<ImageCache::Impl_> {
    explicit Impl_(std::uint64_t capacity)
        : freeSlots(capacity)
        // Each of the queue's tasks goes to the thread pool that is installed
        // when the task is scheduled.
        , queue([](ondrax::task<void()> task) { ondrax::executorFor(ExecutorKind::ThreadPool)(std::move(task)); },
                ondrax::schedule_mode::single)
    {
    }

    std::uint64_t freeSlots;
    Entries entries;
    absl::flat_hash_map<RequestKey, boost::container::small_vector<Waiter, 1>, RequestKeyHash> inFlight;
    std::deque<QueuedRequest> waiting;
    ondrax::serial_queue queue;
    std::atomic<std::uint32_t> cacheHit{0};
    std::atomic<std::uint32_t> aggregatedComputation{0};
    std::atomic<std::uint32_t> load{0};
    std::atomic<std::uint32_t> rescale{0};
    std::atomic<std::uint32_t> queuedComputation{0};

    ondrax::executor_function queueExecutor() const { return queue; }

    // Posts work on the queue from anywhere, a handle's release included: the
    // task holds the state weakly and a failure to post is dropped.
    void post(void (Impl_::*work)()) noexcept
    {
        try {
            std::weak_ptr<Impl_> weak = weak_from_this();
            queue.enqueue([weak, work] {
                if (auto self = weak.lock())
                    (self.get()->*work)();
            });
        } catch (...) {
        }
    }

    void serve(const WeakRef<AbstractResource>& image, UvTile tile, SurfaceSize size, Waiter waiter)
    {
        const ResourceHold<AbstractResource> hold = image.lock();
        if (!hold) {
            waiter(noImage());
            return;
        }
        dispatch(static_cast<ResourceImage&>(*hold), image, tile, size, std::move(waiter));
    }

    void dispatch(const ResourceImage& image, const WeakRef<AbstractResource>& ref, UvTile tile, SurfaceSize size,
                  Waiter waiter)
    {
        const std::optional<ResourceImage::SurfaceDesc> source = image.tileSource(tile);
        const RequestKey request{contentKey(source), size};
        if (source)
            forgetStaleFailure(request.key, source->url.resolvedUrl());
        const Lookup found = lookup(request);
        if (found.hit) {
            ++cacheHit;
            waiter(found.hit);
            return;
        }
        auto& waiters = inFlight[request];
        if (!waiters.empty()) {
            waiters.push_back(std::move(waiter));
            ++aggregatedComputation;
            return;
        }
        if (!takeSlot(true)) {
            inFlight.erase(request);
            ++queuedComputation;
            waiting.push_back({ref, tile, size, std::move(waiter)});
            return;
        }
        waiters.push_back(std::move(waiter));
        try {
            if (found.rescaleFrom)
                startRescale(request, found.rescaleFrom, found.fullSize);
            else
                startLoad(request, source ? source->url : FileUrl());
        } catch (const std::exception& error) {
            fail(request, QString::fromUtf8(error.what()));
        }
    }

    // The empty entry of an image whose file changed since it failed goes,
    // so the request reads the file again.
    void forgetStaleFailure(const ContentKey& key, const QUrl& url)
    {
        auto& ordered = entries.get<1>();
        const auto it = ordered.find(EntryOrder{key.words[0], key.words[1], 0, 0});
        if (it != ordered.end() && it->surface->surface.isEmpty() && it->surface.use_count() == 1
            && it->failedFile != stampOf(url)) {
            ordered.erase(it);
            ++freeSlots;
        }
    }

    Lookup lookup(const RequestKey& request)
    {
        auto& ordered = entries.get<1>();
        const EntryOrder wanted{request.key.words[0], request.key.words[1], request.size.width, request.size.height};
        const auto upper = ordered.upper_bound(wanted);
        const bool hasBefore = upper != ordered.begin();
        const auto before = hasBefore ? std::prev(upper) : ordered.end();
        if (hasBefore && before->key == request.key && before->size() == request.size)
            return hitOn(before);
        auto candidate = ordered.end();
        if (upper != ordered.end() && upper->key == request.key)
            candidate = upper;
        else if (hasBefore && before->key == request.key)
            candidate = before;
        if (candidate == ordered.end())
            return {};
        const SurfaceSize held = candidate->size();
        if (request.size.width < held.width && request.size.height < held.height)
            return {nullptr, candidate->surface, candidate->fullSize};
        // A full-size surface answers every request it is not larger than in both directions.
        if (candidate->isFullSize())
            return hitOn(candidate);
        return {};
    }

    template <class Iterator>
    Lookup hitOn(Iterator entry)
    {
        entries.relocate(entries.begin(), entries.project<0>(entry));
        return {entry->surface, nullptr, {}};
    }

    // Takes a free slot, or frees the least recently used entry nobody else
    // holds; false when every entry is in use.
    bool takeSlot(bool take)
    {
        if (freeSlots != 0) {
            if (take)
                --freeSlots;
            return true;
        }
        for (auto it = entries.end(); it != entries.begin();) {
            --it;
            if (it->surface.use_count() == 1) {
                entries.erase(it);
                if (!take)
                    ++freeSlots;
                return true;
            }
        }
        return false;
    }

    static void requireExecutors()
    {
        if (!ondrax::executorFor(ExecutorKind::SerialPool) || !ondrax::executorFor(ExecutorKind::ThreadPool))
            throw std::runtime_error("image loading needs the file-reading queue and the thread pool");
    }

    void startLoad(const RequestKey& request, const FileUrl& url)
    {
        requireExecutors();
        ++load;
        const std::weak_ptr<Impl_> weak = weak_from_this();
        const SurfaceSize size = request.size;
        const FileStamp stamp = stampOf(url.resolvedUrl());
        ondrax::async(ondrax::executorFor(ExecutorKind::SerialPool), [url] { return loadImageContent(url); })
            .then(ondrax::executorFor(ExecutorKind::ThreadPool),
                  [size](ImageContent content) { return decodeImageContent(size, std::move(content)); })
            .recover(queueExecutor(),
                     [weak, request, stamp](ondrax::future<DecodedImage> result) {
                         if (const auto self = weak.lock())
                             self->completeLoad(request, std::move(result), stamp);
                     })
            .detach();
    }

    void startRescale(const RequestKey& request, std::shared_ptr<const SurfaceICC> source, SurfaceSize fullSize)
    {
        requireExecutors();
        ++rescale;
        const std::weak_ptr<Impl_> weak = weak_from_this();
        const SurfaceSize size = request.size;
        ondrax::async(ondrax::executorFor(ExecutorKind::ThreadPool),
                      [source = std::move(source), size] { return rescaleImage(source, size); })
            .recover(queueExecutor(),
                     [weak, request, fullSize](ondrax::future<std::shared_ptr<SurfaceICC>> result) {
                         const auto self = weak.lock();
                         if (!self)
                             return;
                         try {
                             self->store(request, std::move(result).get(), fullSize);
                         } catch (const std::exception& error) {
                             self->fail(request, QString::fromUtf8(error.what()));
                         }
                     })
            .detach();
    }

    void completeLoad(const RequestKey& request, ondrax::future<DecodedImage> result, FileStamp stamp)
    {
        try {
            DecodedImage decoded = std::move(result).get();
            store(request, std::move(decoded.image), decoded.fullSize, stamp);
        } catch (const std::exception& error) {
            fail(request, QString::fromUtf8(error.what()));
        }
    }

    std::vector<Waiter> takeWaiters(const RequestKey& request)
    {
        std::vector<Waiter> waiters;
        if (const auto it = inFlight.find(request); it != inFlight.end()) {
            waiters.assign(std::make_move_iterator(it->second.begin()), std::make_move_iterator(it->second.end()));
            inFlight.erase(it);
        }
        return waiters;
    }

    void store(const RequestKey& request, std::shared_ptr<SurfaceICC> surface, SurfaceSize fullSize,
               FileStamp stamp = {})
    {
        for (const Waiter& waiter : takeWaiters(request))
            waiter(surface);
        // An entry of this key and size is there already: the slot taken for
        // this computation belongs to nobody, so it goes back.
        if (!entries.push_front(CacheEntry{request.key, std::move(surface), fullSize, stamp}).second) {
            ++freeSlots;
            drain();
        }
    }

    // A stage that ended with an exception: its requests are answered with no
    // image, nothing is cached (so the next request tries again) and its slot
    // goes back to those waiting.
    void fail(const RequestKey& request, const QString& reason)
    {
        AppLog::error(QStringLiteral("ResourceImage"), tr("Failed to load image: %1").arg(reason));
        for (const Waiter& waiter : takeWaiters(request))
            waiter(noImage());
        ++freeSlots;
        drain();
    }

    void drain()
    {
        // Requests whose image is gone need no slot: answer them first, so
        // they do not wait behind the others for a release.
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->image.expired()) {
                it->waiter(noImage());
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        while (!waiting.empty()) {
            if (freeSlots == 0 && !takeSlot(false))
                return;
            QueuedRequest next = std::move(waiting.front());
            waiting.pop_front();
            serve(next.image, next.tile, next.size, std::move(next.waiter));
        }
    }

    void clear()
    {
        freeSlots += entries.size();
        entries.clear();
        std::deque<QueuedRequest> queued = std::move(waiting);
        waiting.clear();
        for (QueuedRequest& request : queued)
            request.waiter(noImage());
    }

    // The cache goes away: everyone still waiting gets an empty answer.
    void shutDown()
    {
        clear();
        for (auto& [request, waiters] : inFlight) {
            for (const Waiter& waiter : waiters)
                waiter(noImage());
        }
        inFlight.clear();
    }

    static image_handle makeHandle(const std::weak_ptr<Impl_>& weak, std::shared_ptr<SurfaceICC> surface)
    {
        if (!surface || surface->surface.isEmpty())
            return {};
        return image_handle(std::move(surface), [weak] {
            if (const auto self = weak.lock())
                self->post(&Impl_::drain);
        });
    }
};

ImageCache::ImageCache(std::uint64_t capacity)
    : d_(std::make_shared<Impl_>(capacity))
{
}

ImageCache::~ImageCache()
{
    try {
        // Holds the state until the queue has answered every request.
        d_->queue.enqueue([state = d_] { state->shutDown(); });
    } catch (...) {
    }
}

ImageCache& ImageCache::instance()
{
    static ImageCache* const cache = new ImageCache(10);
    return *cache;
}

ondrax::future<image_handle> ImageCache::getAsync(ResourceImage* image, SurfaceSize size, UvTile tile)
{
    const std::weak_ptr<Impl_> weak = d_;
    auto [waiter, future] = ondrax::package<image_handle(std::shared_ptr<SurfaceICC>)>(
        ondrax::executorFor(ExecutorKind::ThreadPool),
        [weak](std::shared_ptr<SurfaceICC> surface) { return Impl_::makeHandle(weak, std::move(surface)); });
    WeakRef<AbstractResource> ref;
    if (image != nullptr && image->hasOwner())
        ref = image->selfReference();
    d_->queue.enqueue([weak, waiter = std::move(waiter), ref, size, tile]() mutable {
        if (const auto self = weak.lock())
            self->serve(ref, tile, size, std::move(waiter));
        else
            waiter(noImage());
    });
    return std::move(future);
}

image_handle ImageCache::get(ResourceImage* image, SurfaceSize size, UvTile tile)
{
    return getAsync(image, size, tile).get();
}

ImageCache::Statistics ImageCache::statistics() const
{
    return {d_->cacheHit.load(), d_->aggregatedComputation.load(), d_->load.load(), d_->rescale.load(),
            d_->queuedComputation.load()};
}

std::string ImageCache::stats() const
{
    const Statistics counters = statistics();
    std::string text = "============= Cache Stats =============\n";
    const std::pair<const char*, std::uint64_t> lines[] = {
        {"cache_hit", counters.cacheHit},
        {"aggregated_computation", counters.aggregatedComputation},
        {"load", counters.load},
        {"rescale", counters.rescale},
        {"queued_computation", counters.queuedComputation},
    };
    for (const auto& [name, value] : lines) {
        char line[64];
        std::snprintf(line, sizeof(line), "    %-24s: %4i\n", name, int(value));
        text += line;
    }
    text += "=======================================\n";
    return text;
}

} // namespace Zdk
