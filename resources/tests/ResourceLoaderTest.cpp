// The loader on its own "Loading Thread" and the memory manager beside it,
// with a test kind over a folder archive: background loads with receivers,
// least recently used resources unloaded under a small budget, pins and
// locks respected, and resources owned, locked and loaded from two threads.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/resource/MemoryManager.h"
#include "paintdata/resource/ResourceLocker.h"
#include "paintdata/resource/ResourcesLoader.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<WeakResourcePtr> calls;
    QList<int> pinsSeen;

public slots:
    void onLoaded(Zdk::WeakResourcePtr resource)
    {
        if (auto held = resource.lock())
            pinsSeen.append(held->pinCount());
        calls.append(resource);
    }
};

class ResourceLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(files->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("loaderlib"), files.get(), 0, nullptr);
    }
    void TearDown() override
    {
        ResourcesManager_::instance().loader()->flush();
        ResourcesManager_::instance().memoryManager()->setMemoryBudget(536870912);
        ResourcesManager_::instance().destroyContext(context);
    }

    Owner<TextResource> file(const QString& name, const QByteArray& text, std::int64_t size = 100)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        Owner<TextResource> resource = TextResource::create(name, QUrl(QLatin1Char('/') + name), context, "1");
        resource->size = size;
        return resource;
    }

    static ResourcesLoader* loader() { return ResourcesManager_::instance().loader(); }
    static MemoryManager* memory() { return ResourcesManager_::instance().memoryManager(); }

    // Loads as a reader does on this thread, so that the manager hears of it.
    static void use(AbstractResource* resource) { ResourceLocker locker(resource); }

    ArchiveRegistry archives;
    QTemporaryDir folder;
    std::unique_ptr<FileSystemArchive> files =
        std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(folder.path()), ArchiveAccessMode::ReadWrite);
    ScopedLoadingThread loadingThread;
    ResourceContext* context = nullptr;
};

TEST_F(ResourceLoaderTest, BackgroundLoadsRunOnTheLoadingThreadAndCallTheReceiverPinned)
{
    Owner<TextResource> wood = file(QStringLiteral("wood.txt"), "grain");
    QThread* loadedOn = nullptr;
    wood->onLoad = [&loadedOn] { loadedOn = QThread::currentThread(); };
    Receiver receiver;
    wood->requestLoad(&receiver, SLOT(onLoaded(Zdk::WeakResourcePtr)));
    wood->requestLoad(&receiver, SLOT(onLoaded(Zdk::WeakResourcePtr)));
    EXPECT_TRUE(loader()->flush(std::chrono::seconds(5)));
    ASSERT_TRUE(waitFor([&] { return receiver.calls.size() == 2; }));
    EXPECT_EQ(loadedOn, loadingThread.thread());
    EXPECT_EQ(wood->loads(), 1) << "the second request finds it loaded";
    EXPECT_EQ(wood->text(), QByteArray("grain"));
    // Both watchers relay the first announcement; each keeps its pin until then.
    EXPECT_EQ(receiver.pinsSeen, (QList<int>{2, 2}));
    EXPECT_TRUE(waitFor([&] { return wood->pinCount() == 0; }));

    // A member the receiver lacks still loads.
    Owner<TextResource> other = file(QStringLiteral("other.txt"), "x");
    other->requestLoad(&receiver, SLOT(noSuchSlot()));
    EXPECT_TRUE(loader()->flush(std::chrono::seconds(5)));
    EXPECT_TRUE(other->isLoaded());
    EXPECT_EQ(other->pinCount(), 0);
}

TEST_F(ResourceLoaderTest, ResourceGivenUpBeforeItsTurnLoadsNothingAndCallsNobody)
{
    std::promise<void> gate;
    Owner<TextResource> blocker = file(QStringLiteral("blocker.txt"), "b");
    blocker->onLoad = [future = gate.get_future().share()] { future.wait(); };
    blocker->requestLoad();
    Owner<TextResource> gone = file(QStringLiteral("gone.txt"), "g");
    Receiver receiver;
    gone->requestLoad(&receiver, SLOT(onLoaded(Zdk::WeakResourcePtr)));
    EXPECT_FALSE(loader()->flush(std::chrono::milliseconds(50))) << "the blocker still runs";
    gone.reset();
    gate.set_value();
    EXPECT_TRUE(loader()->flush(std::chrono::seconds(5)));
    waitFor([] { return false; }, 50);
    EXPECT_TRUE(receiver.calls.isEmpty());
    EXPECT_EQ(loader()->pendingLoads(), 0);
}

TEST_F(ResourceLoaderTest, LeastRecentlyUsedGoFirstDownToFourFifthsOfTheBudget)
{
    std::vector<Owner<TextResource>> resources;
    for (int i = 0; i < 5; ++i)
        resources.push_back(file(QStringLiteral("r%1.txt").arg(i), "x", 100));
    memory()->setMemoryBudget(500);
    for (auto& resource : resources)
        use(resource.get());
    EXPECT_TRUE(waitFor([&] { return memory()->trackedCount() == 5; }));
    EXPECT_EQ(memory()->trackedBytes(), 500u) << "exactly the budget: nothing unloaded";

    use(resources[0].get()); // now the most recently used
    Owner<TextResource> sixth = file(QStringLiteral("r5.txt"), "x", 100);
    use(sixth.get());
    // 600 bytes over a budget of 500: down to 400, the two least recently used go.
    EXPECT_TRUE(waitFor([&] { return memory()->trackedBytes() == 400; }));
    EXPECT_FALSE(resources[1]->isLoaded());
    EXPECT_FALSE(resources[2]->isLoaded());
    EXPECT_TRUE(resources[0]->isLoaded());
    EXPECT_TRUE(sixth->isLoaded());

    // A pinned or locked resource at the back is passed over.
    resources[3]->pinLoaded();
    ResourceLocker reading(ResourceLocker::TryRead{}, resources[4].get(), -1);
    memory()->setMemoryBudget(100);
    EXPECT_TRUE(waitFor([&] { return !resources[0]->isLoaded() && !sixth->isLoaded(); }));
    EXPECT_TRUE(resources[3]->isLoaded());
    EXPECT_TRUE(resources[4]->isLoaded());
    resources[3]->unpinLoaded();
}

TEST_F(ResourceLoaderTest, OwnedLockedAndLoadedFromTwoThreadsAtOnce)
{
    constexpr int kRounds = 200;
    const auto work = [this](const QString& prefix) {
        for (int i = 0; i < kRounds; ++i) {
            Owner<TextResource> resource = TextResource::create(prefix + QString::number(i % 7),
                                                                QUrl(QStringLiteral("/shared.txt")), context, "1");
            ResourceLocker locker(resource.get());
            if (!locker.isLocked() || resource->text() != QByteArray("shared"))
                return false;
            locker.unlock();
            resource->requestLoad();
        }
        return true;
    };
    QFile out(folder.filePath(QStringLiteral("shared.txt")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("shared");
    out.close();
    auto other = std::async(std::launch::async, work, QStringLiteral("b"));
    EXPECT_TRUE(work(QStringLiteral("a")));
    EXPECT_TRUE(other.get());
    EXPECT_TRUE(loader()->flush(std::chrono::seconds(10)));
    EXPECT_TRUE(ResourcesManager_::instance().findResources(context, {}, {}, 0).isEmpty()) << "all given up";
}

} // namespace

#include "ResourceLoaderTest.moc"
