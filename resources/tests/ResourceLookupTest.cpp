// Owners and weak references, the registry's lookups by URL, restoring a
// stored version into the orphanage, and the background loader.
#include "paintdata/preset/ResourceErrors.h"
#include "paintdata/preset/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/preset/ResourcesLoader.h"
#include "paintdata/tests/ArchiveTestSupport.h"
#include "resources/TypedResourceLookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Zdk;
using namespace Zdk::ResourceTesting;
using Zdk::ArchiveTesting::MessageCapture;

namespace {

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class ResourceLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(projectArchive->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("project"), projectArchive.get(), 1, nullptr);
        ResourceOrphanage::ensureInstance();
    }
    void TearDown() override
    {
        ResourceOrphanage::destroyInstance();
        ResourcesManager_::instance().destroyContext(context);
    }

    void store(MemoryArchive& archive, const QByteArray& version, const QByteArray& text)
    {
        ArchiveDevice device(&archive, FileUrl::storageUrl(version), QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen());
        device->write(text);
        device.close();
    }

    Owner<TextResource> text(const QString& name, const QByteArray& version)
    {
        return TextResource::create(name, QUrl(), context, version);
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> projectArchive = std::make_unique<MemoryArchive>(QStringLiteral("project"));
    ResourceContext* context = nullptr;
};

TEST_F(ResourceLookupTest, OwnerRegistersItsResourceAndReleasesItOnce)
{
    Owner<TextResource> empty(nullptr);
    EXPECT_FALSE(empty);

    Owner<TextResource> owner = text(QStringLiteral("wood"), "v1");
    const QPointer<TextResource> pointer = owner.pointer();
    ASSERT_TRUE(owner->isRegistered());
    EXPECT_EQ(ResourcesManager_::instance().findResources(context, QStringLiteral("/wood"), "v1", 0).size(), 1);

    Owner<AbstractResource> moved(std::move(owner));
    EXPECT_FALSE(owner);
    owner.reset();
    EXPECT_FALSE(pointer.isNull()) << "a moved-from owner releases nothing";

    moved.reset();
    EXPECT_TRUE(pointer.isNull());
    EXPECT_TRUE(ResourcesManager_::instance().findResources(context, QStringLiteral("wood"), {}, 0).isEmpty());
}

TEST_F(ResourceLookupTest, ReleaseWaitsForTheHolderAndLocksOutLaterOnes)
{
    Owner<TextResource> owner = text(QStringLiteral("held"), "v");
    const WeakRef<AbstractResource> weak = owner->weakRef();
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    std::atomic<bool> releasedWhileHeld{false};
    std::thread holder([&] {
        ResourceHold<AbstractResource> hold = weak.lock();
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        releasedWhileHeld = released.load();
    });
    while (!holding)
        std::this_thread::yield();
    owner.reset();
    released = true;
    holder.join();
    EXPECT_FALSE(releasedWhileHeld);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
}

TEST_F(ResourceLookupTest, ResourceDeletedByItsParentLeavesTheRegistryAndIsNotDeletedAgain)
{
    auto parent = std::make_unique<QObject>();
    Owner<TextResource> owner = text(QStringLiteral("child"), "v");
    const WeakRef<AbstractResource> weak = owner->weakRef();
    owner->setParent(parent.get());
    parent.reset();
    EXPECT_TRUE(ResourcesManager_::instance().findResources(context, QStringLiteral("child"), {}, 0).isEmpty());
    EXPECT_FALSE(weak.lock());
    owner.reset(); // must not delete it a second time
}

TEST_F(ResourceLookupTest, UnownedResourceCannotBeRegistered)
{
    NoteResource note(QStringLiteral("loose"), context, "v");
    EXPECT_THROW(ResourcesManager_::instance().registerResource(&note), std::bad_optional_access);
}

TEST_F(ResourceLookupTest, TypedLookupFindsTheRegisteredResourceOfItsClass)
{
    Owner<TextResource> wood = text(QStringLiteral("wood"), "v1");
    Owner<AbstractResource> note(new NoteResource(QStringLiteral("wood"), context, "v1"));
    const FileUrl url(QStringLiteral("/wood?version=v1"), context);
    const FileUrl absolute = FileUrl::fromContextName(QStringLiteral("project"), QStringLiteral("wood"), "v1");

    for (int mode : {0, 1}) {
        MessageCapture messages;
        EXPECT_EQ(findResourceByUrl<TextResource>(url, mode), wood.get()) << mode;
        EXPECT_EQ(findResourceByUrl<TextResource>(absolute, mode), wood.get()) << mode;
        EXPECT_FALSE(messages.contains(QStringLiteral("more than one"))) << "the other class does not count";
    }

    Owner<TextResource> twin = text(QStringLiteral("wood"), "v1");
    MessageCapture messages;
    EXPECT_EQ(findResourceByUrl<TextResource>(url, 0), wood.get());
    EXPECT_EQ(messages.messages().filter(QStringLiteral("findResourceByUrl has more than one result")).size(), 1);
    EXPECT_EQ(findResourcesByUrl<TextResource>(url, 0).size(), 2);
    EXPECT_EQ(findResourcesByUrl<NoteResource>(url, 0).size(), 1);
}

TEST_F(ResourceLookupTest, OutdatedResourcesAreFoundOnlyInModeOne)
{
    Owner<TextResource> wood = text(QStringLiteral("wood"), "v1");
    wood->setOutdated(true);
    const FileUrl url(QStringLiteral("/wood?version=v1"), context);
    EXPECT_EQ(findResourceByUrl<TextResource>(url, 1), wood.get());
    EXPECT_EQ(findResourceByUrl<TextResource>(url, 0), nullptr);
}

TEST_F(ResourceLookupTest, UrlsThatCannotBeRestoredGiveNull)
{
    store(*projectArchive, "v1", "grain");
    const struct
    {
        const char* url;
        int mode;
    } cases[] = {
        {"/wood?version=v1", 0},                 // mode 0 never creates
        {"/wood", 1},                            // no version
        {"/wood?version=nowhere", 1},            // a version no archive stores
        {"resourcealias://project/wood?version=v1", 1},
        {"/?version=v1", 1},                     // not a valid file URL
    };
    for (const auto& entry : cases) {
        const QString text = QString::fromLatin1(entry.url);
        const FileUrl url = text.startsWith(QLatin1Char('/')) ? FileUrl(text, context) : FileUrl(text, nullptr);
        EXPECT_EQ(findResourceByUrl<TextResource>(url, entry.mode), nullptr) << entry.url;
    }
    EXPECT_EQ(ResourceOrphanage::instance()->count(), 0);
}

TEST_F(ResourceLookupTest, MissingResourceIsRestoredIntoTheOrphanageOnce)
{
    store(*projectArchive, "v1", "grain");
    const FileUrl url(QStringLiteral("/wood?version=v1"), context);

    TextResource* restored = findResourceByUrl<TextResource>(url, 1);
    ASSERT_NE(restored, nullptr);
    ResourceOrphanage& orphanage = *ResourceOrphanage::instance();
    EXPECT_TRUE(restored->isOutdated());
    EXPECT_EQ(restored->context(), orphanage.context());
    EXPECT_EQ(restored->name(), QStringLiteral("wood"));
    EXPECT_TRUE(orphanage.context()->archive()->containsPath(FileUrl::storageUrl("v1")));
    EXPECT_EQ(restored->url(), orphanage.context()->archive()->entryUrl(FileUrl::storageUrl("v1")))
        << "the restored resource lives on its copy";
    restored->load();
    EXPECT_EQ(restored->text(), QByteArray("grain"));

    EXPECT_EQ(findResourceByUrl<TextResource>(url, 1), restored);
    EXPECT_EQ(orphanage.count(), 1);

    // Closing the project empties the orphanage and starts a new context.
    const QString oldName = orphanage.context()->fullName();
    const QPointer<TextResource> pointer(restored);
    orphanage.clear();
    EXPECT_TRUE(pointer.isNull());
    EXPECT_NE(orphanage.context()->fullName(), oldName);
    EXPECT_EQ(orphanage.count(), 0);
}

TEST_F(ResourceLookupTest, FailedInitialisationRestoresNothing)
{
    store(*projectArchive, "v1", "grain");
    EXPECT_EQ(findResourceByUrl<TextResource>(FileUrl(QStringLiteral("/broken?version=v1"), context), 1), nullptr);
    EXPECT_EQ(ResourceOrphanage::instance()->count(), 0);
}

TEST_F(ResourceLookupTest, StoringWritesEachVersionOnceAndCopyingKeepsTheUrl)
{
    store(*projectArchive, "v1", "grain");
    Owner<TextResource> wood =
        TextResource::create(QStringLiteral("wood"), projectArchive->entryUrl(FileUrl::storageUrl("v1")), context, "v1");
    MemoryArchive target(QStringLiteral("target"));
    ASSERT_TRUE(target.registerArchive());

    const FileUrl copy = wood->copyToArchive(&target);
    EXPECT_EQ(copy.toUrl(), target.entryUrl(FileUrl::storageUrl("v1")));
    EXPECT_EQ(wood->url(), projectArchive->entryUrl(FileUrl::storageUrl("v1")));
    EXPECT_EQ(target.readAll(FileUrl::storageUrl("v1"))->bytes().size(), 5u);

    // An existing version is not written again.
    store(target, "v1", "kept");
    wood->storeInArchive(&target);
    EXPECT_EQ(target.readAll(FileUrl::storageUrl("v1"))->bytes().size(), 4u);
    EXPECT_EQ(wood->url(), copy.toUrl());

    EXPECT_THROW(wood->copyToArchive(nullptr), save_resource_error);
}

class LoadReceiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void onLoaded() { ++calls; }
};

TEST_F(ResourceLookupTest, BackgroundLoadCallsTheReceiverOnceItRan)
{
    store(*projectArchive, "v1", "grain");
    Owner<TextResource> wood =
        TextResource::create(QStringLiteral("wood"), projectArchive->entryUrl(FileUrl::storageUrl("v1")), context, "v1");
    LoadReceiver receiver;
    wood->loadAsync(&receiver, SLOT(onLoaded()));
    ResourcesManager_::instance().loader()->flush();
    EXPECT_EQ(ResourcesManager_::instance().loader()->pendingLoads(), 0);
    EXPECT_TRUE(waitFor([&] { return receiver.calls == 1; }, 5000));
    EXPECT_TRUE(wood->isLoaded());
    EXPECT_EQ(wood->text(), QByteArray("grain"));

    // A member the receiver lacks still loads.
    Owner<TextResource> other = text(QStringLiteral("other"), "v2");
    other->loadAsync(&receiver, SLOT(noSuchSlot()));
    ResourcesManager_::instance().loader()->flush();
    EXPECT_TRUE(other->isLoaded());

    // A resource released while it waits for its turn loads nothing and calls nobody.
    std::promise<void> gate;
    Owner<TextResource> blocker = text(QStringLiteral("blocker"), "v3");
    blocker->onLoad = [future = gate.get_future().share()] { future.wait(); };
    blocker->loadAsync();
    Owner<TextResource> gone = text(QStringLiteral("gone"), "v4");
    gone->loadAsync(&receiver, SLOT(onLoaded()));
    gone.reset();
    gate.set_value();
    ResourcesManager_::instance().loader()->flush();
    waitFor([] { return false; }, 50);
    EXPECT_EQ(receiver.calls, 1);
}

} // namespace

#include "ResourceLookupTest.moc"
