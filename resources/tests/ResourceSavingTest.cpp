// Writing resources: to a destination with the save options, into an archive
// under their version, back to their own storage with their meta data, and
// the lock and storage a failed save gives back.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceVersion.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

// A text resource whose storage can refuse to open, and that counts what it opened and closed.
class GuardedText : public TextResource
{
public:
    using TextResource::TextResource;
    bool refuse = false;
    int opened = 0;
    int closed = 0;
    bool openStorage(const FileUrl&) override
    {
        ++opened;
        return !refuse;
    }
    void closeStorage(const FileUrl&) override { ++closed; }
    void fileFormat(QString& suffix, QString& format) const override
    {
        suffix = QStringLiteral("txt");
        format.clear();
    }
};

class ResourceSavingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source->registerArchive());
        ASSERT_TRUE(target->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("saving"), source.get(), 0, nullptr);
        put(*source, QStringLiteral("wood.txt"), "grain");
        resource = std::make_unique<GuardedText>(QStringLiteral("wood"), QUrl(QStringLiteral("/wood.txt")), context,
                                                 computeVersion("grain"));
    }
    void TearDown() override
    {
        resource.reset();
        ResourcesManager_::instance().destroyContext(context);
    }

    static void put(AbstractArchive& archive, const QString& path, const QByteArray& bytes)
    {
        ArchiveDevice device(&archive, QUrl(path), QIODevice::WriteOnly);
        device->write(bytes);
        device.close();
    }
    static QByteArray get(AbstractArchive& archive, const QString& path)
    {
        const auto stored = archive.readAll(QUrl(path));
        if (!stored)
            return "<missing>";
        return QByteArray(reinterpret_cast<const char*>(stored->bytes().data()), int(stored->bytes().size()));
    }
    FileUrl at(const QString& path) const { return FileUrl(target->entryUrl(QUrl(path)), nullptr); }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> source = std::make_unique<MemoryArchive>(QStringLiteral("savesource"));
    std::unique_ptr<MemoryArchive> target = std::make_unique<MemoryArchive>(QStringLiteral("savetarget"));
    ResourceContext* context = nullptr;
    std::unique_ptr<GuardedText> resource;
};

TEST_F(ResourceSavingTest, SaveOptionsDecideWhatIsWrittenWhere)
{
    resource->setMetaData(MetaDataKeys::ResourceCategory, QStringLiteral("wood"));
    const struct
    {
        const char* destination;
        int flags;
        const char* written;    // the entry that holds the content afterwards
        const char* expected;   // its content
        bool metaData;
    } cases[] = {
        {"a", 0, "a", "grain", true},
        {"b", ResourceSaveOptions::AppendFileSuffix, "b.txt", "grain", true},
        {"c.txt", ResourceSaveOptions::AppendFileSuffix, "c.txt", "grain", true},
        {"d", ResourceSaveOptions::SkipMetaData, "d", "grain", false},
        {"kept", ResourceSaveOptions::KeepExistingContent, "kept", "old", true},
    };
    put(*target, QStringLiteral("kept"), "old");
    for (const auto& c : cases) {
        const FileUrl written = resource->saveAs(at(QString::fromLatin1(c.destination)), ResourceSaveOptions{c.flags, {}});
        EXPECT_EQ(written.resolvedUrl(), target->entryUrl(QUrl(QString::fromLatin1(c.written)))) << c.destination;
        EXPECT_EQ(get(*target, QString::fromLatin1(c.written)), QByteArray(c.expected)) << c.destination;
        EXPECT_EQ(target->hasMetadata(QUrl(QString::fromLatin1(c.written))), c.metaData) << c.destination;
    }
    EXPECT_EQ(resource->opened, resource->closed) << "every opened storage is closed";
    EXPECT_TRUE(resource->tryLockForWrite(0)) << "the content lock is given back";
    resource->unlock();
}

TEST_F(ResourceSavingTest, RefusedStorageThrowsAndGivesTheLockBack)
{
    resource->refuse = true;
    try {
        resource->saveAs(at(QStringLiteral("refused")));
        FAIL() << "no exception";
    } catch (const save_resource_error& error) {
        EXPECT_STREQ(error.what(), "can't enter readwrite mode for resource write");
    }
    EXPECT_TRUE(resource->tryLockForWrite(0));
    resource->unlock();
    EXPECT_THROW(resource->saveAs(FileUrl(QStringLiteral("/nowhere"), nullptr)), save_resource_error);
    EXPECT_FALSE(target->containsPath(QUrl(QStringLiteral("refused"))));
}

TEST_F(ResourceSavingTest, StoringWritesTheVersionOnceButTheMetaDataEveryTimeItChanged)
{
    const QUrl stored = FileUrl::storageUrl(resource->version());
    resource->setMetaData(MetaDataKeys::ResourceCategory, QStringLiteral("wood"));
    resource->storeInArchive(target.get());
    EXPECT_EQ(get(*target, stored.toString()), QByteArray("grain"));
    EXPECT_EQ(resource->url(), target->entryUrl(stored)) << "relocated onto its stored copy";
    EXPECT_FALSE(resource->metaDataNeedsSaving({}, {}));

    put(*target, stored.toString(), "grain"); // the same version, written by another save
    resource->setMetaData(MetaDataKeys::ResourceCategory, QStringLiteral("oak"));
    EXPECT_TRUE(resource->metaDataNeedsSaving({}, {}));
    const int loadsBefore = resource->loads();
    resource->storeInArchive(target.get());
    EXPECT_EQ(resource->loads(), loadsBefore) << "an existing version is neither loaded nor written";
    EXPECT_EQ(target->readMetadata(stored).value(QStringLiteral("resource_category")).toString(), QStringLiteral("oak"));
}

TEST_F(ResourceSavingTest, SaveAndRelocateLeavesOutTheKeysItIsGiven)
{
    resource->setMetaData(MetaDataKeys::ResourceCategory, QStringLiteral("wood"));
    resource->setMetaData(MetaDataKeys::Keywords, QStringLiteral("oak"));
    const FileUrl destination = at(QStringLiteral("moved.txt"));
    resource->saveAndRelocate(destination, {QRegularExpression(QStringLiteral("^resource_keywords$"))});
    const QVariantMap stored = target->readMetadata(QUrl(QStringLiteral("moved.txt")));
    EXPECT_EQ(stored.value(QStringLiteral("resource_category")).toString(), QStringLiteral("wood"));
    EXPECT_FALSE(stored.contains(QStringLiteral("resource_keywords")));
    EXPECT_EQ(resource->url(), destination.resolvedUrl());
    EXPECT_EQ(get(*target, QStringLiteral("moved.txt")), QByteArray("grain"));
}

} // namespace
