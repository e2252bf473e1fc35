// Owners and weak references, lookups by URL, restoring a stored version
// into the orphanage, copying stored versions between archives.
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceLocker.h"
#include "paintdata/resource/ResourceVersion.h"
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

    // Stores the text under its own digest, returns that version.
    QByteArray store(MemoryArchive& archive, const QByteArray& text)
    {
        const QByteArray version = computeVersion(text);
        ArchiveDevice device(&archive, FileUrl::storageUrl(version), QIODevice::WriteOnly);
        EXPECT_TRUE(device.isOpen());
        device->write(text);
        device.close();
        return version;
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

    Owner<TextResource> owner = text(QStringLiteral("wood"), "1");
    const QPointer<TextResource> pointer = owner.pointer();
    ASSERT_TRUE(owner->isRegistered());
    EXPECT_EQ(ResourcesManager_::instance().findResources(context, QStringLiteral("/wood"), "1", 0).size(), 1);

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
    const WeakRef<AbstractResource> weak = owner->selfReference();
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
    const WeakRef<AbstractResource> weak = owner->selfReference();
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
    const QString version = QString::fromLatin1(store(*projectArchive, "grain"));
    const struct
    {
        QString url;
        int mode;
    } cases[] = {
        {"/wood?version=" + version, 0},         // mode 0 never creates
        {"/wood", 1},                            // no version
        {"/wood?version=" + QString::fromLatin1(computeVersion("elsewhere")), 1}, // no archive stores it
        {"/wood?version=../../" + version, 1},   // a version that climbs out of resources/
        {"resourcealias://project/wood?version=" + version, 1},
        {"/?version=" + version, 1},             // not a valid file URL
    };
    for (const auto& entry : cases) {
        const QString& text = entry.url;
        const FileUrl url = text.startsWith(QLatin1Char('/')) ? FileUrl(text, context) : FileUrl(text, nullptr);
        EXPECT_EQ(findResourceByUrl<TextResource>(url, entry.mode), nullptr) << text.toStdString();
    }
    EXPECT_EQ(ResourceOrphanage::instance()->count(), 0);
}

TEST_F(ResourceLookupTest, MissingResourceIsRestoredIntoTheOrphanageOnce)
{
    const QByteArray version = store(*projectArchive, "grain");
    const FileUrl url(QStringLiteral("/wood?version=") + QString::fromLatin1(version), context);

    TextResource* restored = findResourceByUrl<TextResource>(url, 1);
    ASSERT_NE(restored, nullptr);
    ResourceOrphanage& orphanage = *ResourceOrphanage::instance();
    EXPECT_TRUE(restored->isOutdated());
    EXPECT_EQ(restored->context(), orphanage.context());
    EXPECT_EQ(restored->name(), QStringLiteral("wood"));
    EXPECT_TRUE(orphanage.context()->archive()->containsPath(FileUrl::storageUrl(version)));
    EXPECT_EQ(restored->url(), orphanage.context()->archive()->entryUrl(FileUrl::storageUrl(version)))
        << "the restored resource lives on its copy";
    {
        ResourceLocker locker(restored);
        EXPECT_EQ(restored->text(), QByteArray("grain"));
    }

    EXPECT_EQ(findResourceByUrl<TextResource>(url, 1), restored);
    EXPECT_EQ(orphanage.count(), 1);

    // Closing the project empties the orphanage and starts a new context.
    const QString oldName = orphanage.context()->fullName();
    const QPointer<TextResource> pointer(restored);
    orphanage.reset();
    EXPECT_TRUE(pointer.isNull());
    EXPECT_NE(orphanage.context()->fullName(), oldName);
    EXPECT_EQ(orphanage.count(), 0);
}

TEST_F(ResourceLookupTest, FailedInitialisationRestoresNothing)
{
    const QByteArray version = store(*projectArchive, "grain");
    EXPECT_EQ(findResourceByUrl<TextResource>(
                  FileUrl(QStringLiteral("/broken?version=") + QString::fromLatin1(version), context), 1),
              nullptr);
    EXPECT_EQ(ResourceOrphanage::instance()->count(), 0);
}

TEST_F(ResourceLookupTest, StoringWritesEachVersionOnceAndCopyingKeepsTheUrl)
{
    const QByteArray version = store(*projectArchive, "grain");
    const QUrl stored = FileUrl::storageUrl(version);
    Owner<TextResource> wood = TextResource::create(QStringLiteral("wood"), projectArchive->entryUrl(stored), context, version);
    MemoryArchive target(QStringLiteral("target"));
    ASSERT_TRUE(target.registerArchive());

    const FileUrl copy = wood->copyToArchive(&target);
    EXPECT_EQ(copy.toUrl(), target.entryUrl(stored));
    EXPECT_EQ(wood->url(), projectArchive->entryUrl(stored));
    EXPECT_EQ(target.readAll(stored)->bytes().size(), 5u);

    // An existing version is not written again.
    {
        ArchiveDevice device(&target, stored, QIODevice::WriteOnly);
        device->write("kept");
        device.close();
    }
    wood->storeInArchive(&target);
    EXPECT_EQ(target.readAll(stored)->bytes().size(), 4u);
    EXPECT_EQ(wood->url(), copy.toUrl());

    EXPECT_THROW(wood->copyToArchive(nullptr), save_resource_error);
    // A version that may not name an entry is never stored anywhere.
    Owner<TextResource> climbing = text(QStringLiteral("climbing"), "../../evil");
    EXPECT_THROW(climbing->storeInArchive(&target), save_resource_error);
}

TEST_F(ResourceLookupTest, StoredVersionsAreLocatedAndCopiedWithTheirMetaData)
{
    const QByteArray version = store(*projectArchive, "grain");
    const QUrl stored = FileUrl::storageUrl(version);
    projectArchive->writeMetadata(stored, QVariantMap{{QStringLiteral("resource_category"), QStringLiteral("wood")}});
    const FileUrl url(QStringLiteral("/wood?version=") + QString::fromLatin1(version), context);

    MemoryArchive target(QStringLiteral("target"));
    ASSERT_TRUE(target.registerArchive());
    EXPECT_EQ(locateStoredResource(url, &target).archive, projectArchive.get()) << "found in the registry";
    EXPECT_EQ(locateStoredResource(url, projectArchive.get()).archive, projectArchive.get());

    ASSERT_TRUE(copyStoredResource(url, &target));
    EXPECT_EQ(target.readAll(stored)->bytes().size(), 5u);
    EXPECT_EQ(target.readMetadata(stored).value(QStringLiteral("resource_category")).toString(), QStringLiteral("wood"));
    EXPECT_EQ(locateStoredResource(url, &target).archive, &target) << "the preferred archive first";
    EXPECT_TRUE(copyStoredResource(url, &target)) << "already there: nothing to copy";

    const FileUrl missing(QStringLiteral("/wood?version=") + QString::fromLatin1(computeVersion("none")), context);
    EXPECT_FALSE(copyStoredResource(missing, &target));
    const FileUrl hostile(QStringLiteral("/wood?version=..%2F..%2Fproject"), context);
    EXPECT_EQ(locateStoredResource(hostile, &target).archive, nullptr);
    EXPECT_FALSE(copyStoredResource(hostile, &target));
}

} // namespace

#include "ResourceLookupTest.moc"
