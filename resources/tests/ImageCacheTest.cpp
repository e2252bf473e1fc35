// The image cache under single requests and storms: hits, rescales of held
// surfaces, shared and queued computations, releases that wake the queue, and
// images that are missing, damaged or fail on the way.
#include "ondrax/executor_table.h"
#include "ondrax/serial_queue.h"
#include "ondrax/tests/ManualExecutor.h"
#include "ondrax/thread_pool.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/image/ResourceImage.h"
#include "resources/imagecache/ImageCache.h"
#include "resources/image/ImageLoader.h"
#include "zdkqt/ApplicationLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

using namespace Zdk;
using namespace Zdk::Surfaces;
using ondrax::ExecutorKind;

namespace {

constexpr SurfaceSize kFullSize{0xFFFFFFFF, 0xFFFFFFFF};

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ondrax::setExecutor(ExecutorKind::ThreadPool, pool.executor());
        ondrax::setExecutor(ExecutorKind::SerialPool, ondrax::serial_queue(pool.executor()));
        previousSink = AppLog::setSink([this](AppLog::Severity severity, const QString& channel, const QString& text) {
            std::lock_guard lock(logMutex);
            logged.push_back({severity, channel, text});
        });
    }
    void TearDown() override
    {
        images.clear();
        AppLog::setSink(previousSink);
        ondrax::resetExecutors();
    }

    // An image file of the given size in the program's own format; its
    // version (and so its cache key) is its name.
    ResourceImage* image(const QString& name, std::uint32_t width, std::uint32_t height)
    {
        Surface surface(SurfaceLayout(width, height, PF_RGBA8), surfaceAlignment);
        surface.fill(0.25f, 0.5f, 0.75f, 1.0f);
        QFile file(folder.filePath(name + QStringLiteral(".image")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(saveTextureCache(&file, surface, nullptr));
        file.close();
        return imageAt(name, file.fileName());
    }
    ResourceImage* imageAt(const QString& name, const QString& path)
    {
        images.push_back(ResourceImage::create(name, QUrl::fromLocalFile(path), nullptr, name.toUtf8()));
        return images.back().get();
    }

    std::vector<QString> errors()
    {
        std::lock_guard lock(logMutex);
        std::vector<QString> texts;
        for (const auto& [severity, channel, text] : logged) {
            if (severity == AppLog::Error && channel == QLatin1String("ResourceImage"))
                texts.push_back(text);
        }
        return texts;
    }

    ondrax::thread_pool pool{4};
    QTemporaryDir folder;
    std::vector<Owner<ResourceImage>> images;
    std::mutex logMutex;
    std::vector<std::tuple<AppLog::Severity, QString, QString>> logged;
    AppLog::Sink previousSink;
};

SurfaceSize sizeOf(const image_handle& handle)
{
    return handle ? handle.surface->surface.size() : SurfaceSize{};
}

} // namespace

TEST_F(ImageCacheTest, HitsRescalesAndLoadsFollowTheHeldSurfaces)
{
    ImageCache cache(10);
    ResourceImage* square = image(QStringLiteral("square"), 64, 64);
    {
        const image_handle full = cache.get(square, kFullSize, UvTile(0, 0));
        EXPECT_EQ(sizeOf(full), (SurfaceSize{64, 64}));
        EXPECT_EQ(cache.get(square, kFullSize, UvTile(0, 0)).surface, full.surface);
        EXPECT_EQ(cache.statistics().cacheHit, 1u);

        // Smaller in both directions: made from the held surface, then held too.
        const image_handle quarter = cache.get(square, {16, 16}, UvTile(0, 0));
        EXPECT_EQ(sizeOf(quarter), (SurfaceSize{16, 16}));
        EXPECT_EQ(cache.statistics().rescale, 1u);
        EXPECT_EQ(cache.get(square, {16, 16}, UvTile(0, 0)).surface, quarter.surface);
        EXPECT_EQ(cache.statistics().cacheHit, 2u);

        // Larger than the image: the full-size surface.
        EXPECT_EQ(cache.get(square, {4096, 4096}, UvTile(0, 0)).surface, full.surface);
    }
    // Larger in one direction only, smaller in the other: the full size wins.
    ResourceImage* wide = image(QStringLiteral("wide"), 64, 16);
    const image_handle wideFull = cache.get(wide, kFullSize, UvTile(0, 0));
    EXPECT_EQ(cache.get(wide, {32, 32}, UvTile(0, 0)).surface, wideFull.surface);
    EXPECT_EQ(cache.statistics().load, 2u);

    // Only a reduced copy held: a request it cannot serve loads the file again.
    ResourceImage* big = image(QStringLiteral("big"), 128, 128);
    EXPECT_EQ(sizeOf(cache.get(big, {32, 32}, UvTile(0, 0))), (SurfaceSize{32, 32}));
    EXPECT_EQ(sizeOf(cache.get(big, {64, 10}, UvTile(0, 0))), (SurfaceSize{10, 10}));
    EXPECT_EQ(cache.statistics().load, 4u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ImageCacheTest, IdenticalRequestsShareOneComputation)
{
    ManualExecutor reads;
    ondrax::setExecutor(ExecutorKind::SerialPool, reads.executor());
    ImageCache cache(10);
    ResourceImage* shared = image(QStringLiteral("shared"), 32, 32);
    auto first = cache.getAsync(shared, {16, 16}, UvTile(0, 0));
    auto second = cache.getAsync(shared, {16, 16}, UvTile(0, 0));
    auto otherSize = cache.getAsync(shared, {8, 8}, UvTile(0, 0));
    // Wait until the queue has seen all three: two file reads are asked for.
    while (reads.posted() < 2)
        std::this_thread::yield();
    reads.runAll();
    const image_handle a = std::move(first).get(), b = std::move(second).get(), c = std::move(otherSize).get();
    EXPECT_EQ(a.surface, b.surface);
    EXPECT_NE(a.surface, c.surface);
    EXPECT_EQ(reads.posted(), 2u);
    EXPECT_EQ(cache.statistics().aggregatedComputation, 1u);
    EXPECT_EQ(cache.statistics().load, 2u);
}

TEST_F(ImageCacheTest, FullCacheQueuesUntilAHandleIsReleased)
{
    ImageCache cache(2);
    std::vector<image_handle> held;
    held.push_back(cache.get(image(QStringLiteral("a"), 8, 8), kFullSize, UvTile(0, 0)));
    held.push_back(cache.get(image(QStringLiteral("b"), 8, 8), kFullSize, UvTile(0, 0)));
    ResourceImage* third = image(QStringLiteral("c"), 8, 8);
    auto queued = cache.getAsync(third, kFullSize, UvTile(0, 0));
    ResourceImage* gone = image(QStringLiteral("d"), 8, 8);
    auto abandoned = cache.getAsync(gone, kFullSize, UvTile(0, 0));
    while (cache.statistics().queuedComputation < 2)
        std::this_thread::yield();
    EXPECT_FALSE(queued.is_ready());
    images.back().reset(); // the resource of the second queued request goes

    held.erase(held.begin()); // releasing wakes the queue
    const image_handle served = std::move(queued).get();
    EXPECT_EQ(sizeOf(served), (SurfaceSize{8, 8}));
    EXPECT_FALSE(std::move(abandoned).get());
}

TEST_F(ImageCacheTest, DestroyingTheCacheAnswersQueuedRequestsWithNoImage)
{
    auto cache = std::make_unique<ImageCache>(1);
    const image_handle held = cache->get(image(QStringLiteral("held"), 4, 4), kFullSize, UvTile(0, 0));
    std::vector<ondrax::future<image_handle>> queued;
    for (const char* name : {"q1", "q2", "q3"})
        queued.push_back(cache->getAsync(image(QString::fromLatin1(name), 4, 4), kFullSize, UvTile(0, 0)));
    while (cache->statistics().queuedComputation < 3)
        std::this_thread::yield();
    cache.reset();
    for (auto& future : queued)
        EXPECT_FALSE(std::move(future).get());
}

TEST_F(ImageCacheTest, MissingTilesAndDamagedFilesGiveEmptyHandles)
{
    ImageCache cache(10);
    ResourceImage* single = image(QStringLiteral("single"), 4, 4);
    EXPECT_FALSE(cache.get(single, kFullSize, UvTile(1, 0)));
    EXPECT_TRUE(errors().empty()); // no file for a tile is not an error

    QFile damaged(folder.filePath(QStringLiteral("damaged.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x89PNG\r\n\x1a\nnot really");
    damaged.close();
    ResourceImage* broken = imageAt(QStringLiteral("broken"), damaged.fileName());
    EXPECT_FALSE(cache.get(broken, kFullSize, UvTile(0, 0)));
    EXPECT_FALSE(cache.get(broken, kFullSize, UvTile(0, 0)));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors().front().startsWith(QStringLiteral("Failed decode image '"))) << errors().front().toStdString();
    EXPECT_EQ(cache.statistics().load, 2u); // the tile without file, the damaged file once
    EXPECT_EQ(cache.statistics().cacheHit, 1u);

    // Once the file is mended it is read again.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Surface mended(SurfaceLayout(3, 3, PF_LUM8), surfaceAlignment);
    mended.clear();
    ASSERT_TRUE(saveTextureCache(&damaged, mended, nullptr));
    damaged.close();
    EXPECT_EQ(sizeOf(cache.get(broken, kFullSize, UvTile(0, 0))), (SurfaceSize{3, 3}));

    ResourceImage* missing = imageAt(QStringLiteral("missing"), folder.filePath(QStringLiteral("nothing.png")));
    EXPECT_FALSE(cache.get(missing, kFullSize, UvTile(0, 0)));
    EXPECT_TRUE(errors().back().startsWith(QStringLiteral("Failed to load image content from file '")));
}

TEST_F(ImageCacheTest, AStageThatThrowsReleasesItsSlotAndIsTriedAgain)
{
    // An image made by code whose first making fails with an exception.
    struct FailingOnce final : ImageLoader {
        std::atomic<int> calls{0};
        Result load() override
        {
            if (calls++ == 0)
                throw std::bad_alloc();
            Surface surface(SurfaceLayout(2, 2, PF_LUM8), surfaceAlignment);
            surface.clear();
            return Result{std::move(surface), {}};
        }
        FileUrl sourceUrl() override { return {}; }
    };
    ArchiveRegistry archives; // the loader's images are entries of an archive
    std::unique_ptr<ImageLoaderRegistry> ownRegistry;
    if (ImageLoaderRegistry::instance() == nullptr)
        ownRegistry = std::make_unique<ImageLoaderRegistry>();
    auto loader = std::make_shared<FailingOnce>();
    const ImageLoaderHandle handle = ImageLoaderRegistry::instance()->registerLoader(loader);
    images.push_back(ResourceImage::create(QStringLiteral("made"), handle.url(), nullptr, "made"));
    ResourceImage* made = images.back().get();

    ImageCache cache(1);
    EXPECT_FALSE(cache.get(made, kFullSize, UvTile(0, 0)));
    EXPECT_EQ(errors().size(), 1u);
    // The one slot is free again, and the image is not remembered as failed.
    EXPECT_EQ(sizeOf(cache.get(made, kFullSize, UvTile(0, 0))), (SurfaceSize{2, 2}));
    EXPECT_EQ(loader->calls.load(), 2);
}

TEST_F(ImageCacheTest, StormsOfRequestsShareWorkAndLeakNoSlot)
{
    // Requesters hold one handle at a time (more would let them wait on each
    // other for slots); asynchronous ones check theirs in a continuation.
    ImageCache cache(10);
    std::vector<ResourceImage*> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(image(QStringLiteral("storm%1").arg(i), 32, 32));
    const SurfaceSize sizes[] = {kFullSize, {16, 16}, {8, 8}, {32, 8}};
    std::atomic<int> wrongSizes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            std::vector<ondrax::future<bool>> checks;
            for (int i = 0; i < 60; ++i) {
                ResourceImage* source = sources[random() % sources.size()];
                const SurfaceSize size = sizes[random() % 4];
                // A request larger than the image in one direction is served by
                // the full-size surface when that is held, else fitted.
                const SurfaceSize fitted = sizeToFit({32, 32}, {std::min(size.width, 32u), std::min(size.height, 32u)});
                const auto right = [fitted, size](const image_handle& handle) {
                    const SurfaceSize got = sizeOf(handle);
                    return got == fitted || (size.width >= 32 && got == SurfaceSize{32, 32});
                };
                if (t % 2) {
                    wrongSizes += !right(cache.get(source, size, UvTile(0, 0)));
                } else {
                    checks.push_back(cache.getAsync(source, size, UvTile(0, 0)).then(right));
                }
            }
            for (auto& check : checks)
                wrongSizes += !check.get();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrongSizes.load(), 0);
    const ImageCache::Statistics counters = cache.statistics();
    EXPECT_EQ(counters.cacheHit + counters.aggregatedComputation + counters.load + counters.rescale, 480u)
        << cache.stats();
    EXPECT_GT(counters.cacheHit, 0u);
    // Every slot came back: as many new images as the cache holds can be held at once.
    std::vector<image_handle> held;
    for (int i = 0; i < 10; ++i)
        held.push_back(cache.get(image(QStringLiteral("after%1").arg(i), 4, 4), kFullSize, UvTile(0, 0)));
    for (const image_handle& handle : held)
        EXPECT_TRUE(handle);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ImageCacheTest, StatisticsText)
{
    ImageCache cache(1);
    EXPECT_EQ(cache.stats(), "============= Cache Stats =============\n"
                             "    cache_hit               :    0\n"
                             "    aggregated_computation  :    0\n"
                             "    load                    :    0\n"
                             "    rescale                 :    0\n"
                             "    queued_computation      :    0\n"
                             "=======================================\n");
}
