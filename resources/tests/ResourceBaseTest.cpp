// The resource base, its locker and its owner: load and unload with pinning,
// the signals of owned resources, the context set once, usages, the lock
// forms of the locker, and giving a resource up while it is held.
#include "paintdata/resource/ResourceLocker.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"


#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

// Counts the emissions of one signal and keeps the resource each one named.
class Emissions : public QObject
{
public:
    template<class Sender, class Signal>
    Emissions(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this](const WeakResourcePtr& resource) { named.append(resource); });
    }
    int count() const { return int(named.size()); }
    QList<WeakResourcePtr> named;
};

class ResourceBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = ResourcesManager_::instance().createContext(QStringLiteral("base"), nullptr, 0, nullptr);
        other = ResourcesManager_::instance().createContext(QStringLiteral("other"), nullptr, 0, nullptr);
    }
    void TearDown() override
    {
        ResourcesManager_::instance().destroyContext(context);
        ResourcesManager_::instance().destroyContext(other);
    }

    Owner<TextResource> owned(const QString& name)
    {
        return TextResource::create(name, QUrl(), context, "1");
    }

    ResourceContext* context = nullptr;
    ResourceContext* other = nullptr;
};

TEST_F(ResourceBaseTest, LoadsOnceAndUnloadsOnlyWhenUnpinned)
{
    Owner<TextResource> resource = owned(QStringLiteral("pinned"));
    resource->size = 64;
    Emissions loaded(resource.get(), &AbstractResource::loaded);
    Emissions unloaded(resource.get(), &AbstractResource::unloaded);

    EXPECT_FALSE(resource->unload()) << "nothing loaded yet";
    resource->load();
    resource->load();
    EXPECT_EQ(resource->loads(), 1);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(resource->memorySize(), 64);

    resource->pinLoaded();
    EXPECT_FALSE(resource->unload());
    EXPECT_TRUE(resource->isLoaded());
    resource->unpinLoaded();
    EXPECT_TRUE(resource->unload());
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_EQ(resource->memorySize(), 0);
    EXPECT_EQ(unloaded.named.first().address(), resource.get());
}

TEST_F(ResourceBaseTest, ResourcesWithoutOwnerSendNothing)
{
    TextResource loose(QStringLiteral("loose"), QUrl(), context, "1");
    Emissions touched(&loose, &AbstractResource::touched);
    Emissions loaded(&loose, &AbstractResource::loaded);
    {
        ResourceLocker locker(&loose);
        EXPECT_TRUE(locker.isLocked());
        EXPECT_TRUE(loose.isLoaded());
    }
    EXPECT_TRUE(loose.unload());
    EXPECT_EQ(touched.count(), 0);
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(ResourceBaseTest, ContextIsSetOnceAndUsagesStayWithinTheKind)
{
    Owner<TextResource> resource = TextResource::create(QStringLiteral("ctx"), QUrl(), nullptr, "1");
    Emissions changed(&ResourcesManager_::instance(), &ResourcesManager_::resourceContextChanged);
    resource->attachToContext(context);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(resource->setContext(context)) << "the same context again";
    EXPECT_FALSE(resource->setContext(other));
    EXPECT_EQ(resource->context(), context);
    resource->attachToContext(other);
    EXPECT_EQ(changed.count(), 1);

    const auto supported = AbstractResource::TEXTURE | AbstractResource::MASK;
    EXPECT_EQ(resource->usages(), supported) << "nothing stored: every supported usage";
    int metaDataCount = 0;
    QObject counter;
    QObject::connect(&ResourcesManager_::instance(), &ResourcesManager_::metaDataUpdated, &counter,
                     [&metaDataCount] { ++metaDataCount; });
    EXPECT_FALSE(resource->setUsage(AbstractResource::SHADER));
    EXPECT_TRUE(resource->setUsage(AbstractResource::MASK | AbstractResource::SHADER));
    EXPECT_EQ(resource->usages(), AbstractResource::Usages(AbstractResource::MASK)) << "stored unmasked, read masked";
    EXPECT_EQ(metaDataCount, 1);
    EXPECT_TRUE(resource->setUsage(AbstractResource::MASK | AbstractResource::SHADER));
    EXPECT_EQ(metaDataCount, 1) << "the stored value again changes nothing";
    EXPECT_TRUE(resource->setUsage(AbstractResource::ANY_USAGE));
    EXPECT_EQ(resource->metaData(MetaDataKeys::Usage).toULongLong(), ~0ull);

    NoteResource noBlock(QStringLiteral("note"), context, "1");
    EXPECT_FALSE(noBlock.metaData(MetaDataKeys::Keywords, QStringLiteral("default")).isValid())
        << "a kind without meta data has no default either";
    EXPECT_FALSE(noBlock.setMetaData(MetaDataKeys::Keywords, QStringLiteral("x")));
}

TEST_F(ResourceBaseTest, OutdatedStateAndRenamesReachTheManager)
{
    Owner<TextResource> parent = owned(QStringLiteral("parent"));
    auto* child = new TextResource(QStringLiteral("child"), QUrl(), context, "1");
    child->setParent(parent.get());
    parent->setOutdated(true);
    EXPECT_TRUE(child->isOutdated()) << "spreads to every descendant";

    QStringList oldNames;
    QObject receiver;
    QObject::connect(&ResourcesManager_::instance(), &ResourcesManager_::resourceRenamed, &receiver,
                     [&oldNames](const WeakResourcePtr&, const QString& oldName) { oldNames.append(oldName); });
    parent->rename(QStringLiteral("  moved  "));
    EXPECT_EQ(parent->name(), QStringLiteral("moved"));
    EXPECT_EQ(oldNames, QStringList{QStringLiteral("parent")});
    EXPECT_EQ(ResourcesManager_::instance().findResource(context, QStringLiteral("moved"), {}, 0), parent.get());
    EXPECT_EQ(ResourcesManager_::instance().findResource(context, QStringLiteral("parent"), {}, 0), nullptr);
    EXPECT_EQ(parent->guiName(), QStringLiteral("moved"));
}

TEST_F(ResourceBaseTest, LockerFormsLockAndLoadAsAsked)
{
    Owner<TextResource> resource = owned(QStringLiteral("locked"));
    Emissions touched(resource.get(), &AbstractResource::touched);
    {
        ResourceLocker onlyIfLoaded(ResourceLocker::ReadAndLoad{}, resource.get(), true);
        EXPECT_FALSE(onlyIfLoaded.isLocked());
        EXPECT_FALSE(resource->isLoaded());
    }
    {
        ResourceLocker reader(resource.get());
        EXPECT_TRUE(reader.isLocked());
        EXPECT_TRUE(resource->isLoaded());
        EXPECT_GE(touched.count(), 2) << "read, then write to load, then read again";
        EXPECT_EQ(resource->pinCount(), 0) << "the pin of the gap is given back";
        EXPECT_TRUE(reader.relockForWrite(0));
        EXPECT_FALSE(reader.relockForWrite(0)) << "only a read lock moves to write";
        EXPECT_TRUE(reader.isLocked());
        EXPECT_TRUE(reader.relockForRead(0));
    }

    // The memory manager's form never waits for a resource in use.
    std::promise<void> reading;
    std::promise<void> done;
    std::thread reader([&] {
        ResourceLocker locker(ResourceLocker::TryRead{}, resource.get(), -1);
        reading.set_value();
        done.get_future().wait();
    });
    reading.get_future().wait();
    ResourceLocker writer(ResourceLocker::WriteAndLoad{}, resource.get(), true, 0);
    EXPECT_FALSE(writer.isLocked());
    done.set_value();
    reader.join();

    // A released lock outlives the locker until the function runs.
    std::function<void()> unlock;
    {
        ResourceLocker locker(ResourceLocker::TryWrite{}, resource.get(), -1);
        unlock = locker.release();
        EXPECT_FALSE(locker.isLocked());
        EXPECT_EQ(locker.resource(), nullptr);
    }
    EXPECT_FALSE(resource->tryLockForRead(0));
    unlock();
    EXPECT_TRUE(resource->tryLockForRead(0));
    resource->unlock();
}

TEST_F(ResourceBaseTest, OwnerRegistersTheResourceBeforeItsChildrenAndGivesThemUp)
{
    Owner<TextResource> none(nullptr);
    EXPECT_FALSE(none);

    auto* parent = new TextResource(QStringLiteral("parent"), QUrl(), context, "1");
    auto* first = new TextResource(QStringLiteral("first"), QUrl(), context, "1");
    auto* second = new TextResource(QStringLiteral("second"), QUrl(), context, "1");
    first->setParent(parent);
    second->setParent(parent);
    parent->setProperty("originUrl", QUrl(QStringLiteral("file:///imported/parent.txt")));
    QStringList order;
    const auto record = [&order](const WeakResourcePtr& weak) {
        if (auto held = weak.lock())
            order.append(held->name());
    };
    QObject receiver;
    QObject::connect(&ResourcesManager_::instance(), &ResourcesManager_::resourceRegistered, &receiver, record);
    QObject::connect(&ResourcesManager_::instance(), &ResourcesManager_::resourceUnregisteredRaw, &receiver,
                     [&order](AbstractResource* resource) { order.append(QLatin1Char('-') + resource->name()); });
    {
        Owner<TextResource> owner(parent);
        EXPECT_EQ(parent->metaData(MetaDataKeys::OriginUrl).toUrl(), QUrl(QStringLiteral("file:///imported/parent.txt")));
        Owner<AbstractResource> moved(std::move(owner));
        owner.reset();
        EXPECT_TRUE(parent->isRegistered()) << "a moved-from owner gives nothing up";
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("parent"), QStringLiteral("first"), QStringLiteral("second"),
                                  QStringLiteral("-first"), QStringLiteral("-second"), QStringLiteral("-parent")}));
}

TEST_F(ResourceBaseTest, GivingUpWaitsForOtherThreadsAndNeverForItsOwn)
{
    Owner<TextResource> held = owned(QStringLiteral("held"));
    const WeakResourcePtr weak = held->selfReference();
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    std::atomic<bool> releasedWhileHeld{false};
    std::thread holder([&] {
        ResourceLocker locker(held.get());
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        releasedWhileHeld = released.load();
    });
    while (!holding)
        std::this_thread::yield();
    held.reset();
    released = true;
    holder.join();
    EXPECT_FALSE(releasedWhileHeld);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());

    // The thread that holds the resource gives it up itself: the release
    // waits for its hold to end instead of for ever.
    Owner<TextResource> own = owned(QStringLiteral("own"));
    const QPointer<TextResource> pointer = own.pointer();
    {
        ResourceLocker locker(own.get());
        own.reset();
        EXPECT_FALSE(pointer.isNull()) << "still held here";
        EXPECT_TRUE(locker.isLocked());
    }
    EXPECT_TRUE(pointer.isNull());
    EXPECT_EQ(ResourcesManager_::instance().findResource(context, QStringLiteral("own"), {}, 0), nullptr);
}

TEST_F(ResourceBaseTest, ResourceDeletedByItsParentLeavesTheRegistryOnce)
{
    auto parent = std::make_unique<QObject>();
    Owner<TextResource> owner = owned(QStringLiteral("child"));
    const WeakResourcePtr weak = owner->selfReference();
    owner->setParent(parent.get());
    parent.reset();
    EXPECT_EQ(ResourcesManager_::instance().findResource(context, QStringLiteral("child"), {}, 0), nullptr);
    EXPECT_FALSE(weak.lock());
    owner.reset(); // must not delete it a second time
}

} // namespace
