// Meta-data blocks: reading and writing values by key revision, the three
// scopes across versions, lazy loading from the store beside a resource,
// and saving only what a store lacks.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ClearResourcesMetadata.h"
#include "paintdata/resource/ResourceMetaData.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/tests/ArchiveTestSupport.h"
#include "resources/tests/ResourceTestKinds.h"

#include <QImage>
#include <QVector3D>

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::ResourceTesting;
using Zdk::ArchiveTesting::MessageCapture;

namespace {

const ResourceMetaData::Key kVersioned(QStringLiteral("test_versioned"), ResourceMetaData::Versioned);
const ResourceMetaData::Key kUnversioned(QStringLiteral("test_unversioned"), ResourceMetaData::Unversioned);
const ResourceMetaData::Key kTransient(QStringLiteral("test_transient"), ResourceMetaData::Transient);
const ResourceMetaData::Key kRevised(QStringLiteral("test_revised"), ResourceMetaData::Versioned, 3);

class ResourceMetaDataTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(archive->registerArchive()); }

    FileUrl store(const QString& entry) const { return FileUrl(archive->entryUrl(QUrl(entry)), nullptr); }
    QVariantMap stored(const QString& entry) const { return archive->readMetadata(QUrl(entry)); }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> archive = std::make_unique<MemoryArchive>(QStringLiteral("metadata"));
};

TEST_F(ResourceMetaDataTest, ValuesAreReadUnderTheirRevisionAndRemovedByAnInvalidValue)
{
    ResourceMetaData block("1");
    block.setValue(kRevised, 7);
    EXPECT_EQ(block.value(kRevised).toInt(), 7);
    EXPECT_FALSE(block.value(ResourceMetaData::Key(QStringLiteral("test_revised"), ResourceMetaData::Versioned, 4))
                     .isValid())
        << "another revision reads as absent";
    block.setValue(ResourceMetaData::Key(), 1);
    EXPECT_TRUE(block.persistableKeys() == QSet<QString>{QStringLiteral("test_revised")}) << "a null name is ignored";
    block.setValue(kRevised, QVariant());
    EXPECT_FALSE(block.value(kRevised).isValid());
    EXPECT_TRUE(unversionedMetaDataKeys().contains(QStringLiteral("test_unversioned")));
    EXPECT_FALSE(unversionedMetaDataKeys().contains(QStringLiteral("test_versioned")));
}

TEST_F(ResourceMetaDataTest, NewVersionDropsVersionedValuesOnly)
{
    ResourceMetaData block("1");
    block.setValue(kVersioned, 1);
    block.setValue(kUnversioned, 2);
    block.setValue(kTransient, 3);
    block.setVersion("2");
    EXPECT_FALSE(block.value(kVersioned).isValid());
    EXPECT_EQ(block.value(kUnversioned).toInt(), 2);
    EXPECT_EQ(block.value(kTransient).toInt(), 3);
}

TEST_F(ResourceMetaDataTest, SavedStoreHoldsTheStoredFormAndLoadsBack)
{
    ResourceMetaData block("1");
    block.setValue(kRevised, QStringLiteral("three"));
    block.setValue(kUnversioned, QVector3D(1, 2, 3));
    const ResourceMetaData::Key local(QStringLiteral("test_local"), ResourceMetaData::Unversioned);
    block.setValue(kTransient, true);
    ASSERT_TRUE(block.needsSave(store(QStringLiteral("a.txt")), {}));
    block.save(store(QStringLiteral("a.txt")), {});

    const QVariantMap map = stored(QStringLiteral("a.txt"));
    EXPECT_EQ(map.value(QStringLiteral("test_revised")).toString(), QStringLiteral("three"));
    EXPECT_EQ(map.value(QStringLiteral("test_revised_version")).toInt(), 3);
    EXPECT_FALSE(map.contains(QStringLiteral("test_unversioned_version"))) << "no revision, no entry";
    EXPECT_FALSE(map.contains(QStringLiteral("test_transient")));
    EXPECT_EQ(map.value(QStringLiteral("resource_version")).toByteArray(), QByteArray("1"));
    EXPECT_TRUE(map.value(QStringLiteral("local_unversioned_keys")).toStringList().isEmpty())
        << "keys the process knows as unversioned are not listed";
    EXPECT_FALSE(block.needsSave(store(QStringLiteral("a.txt")), {}));

    ResourceMetaData reread("1");
    reread.load(store(QStringLiteral("a.txt")), {});
    EXPECT_TRUE(reread.isLoaded());
    EXPECT_EQ(reread.value(kRevised).toString(), QStringLiteral("three"));
    EXPECT_EQ(reread.value(kUnversioned).value<QVector3D>(), QVector3D(1, 2, 3));
    EXPECT_FALSE(reread.needsSave(store(QStringLiteral("a.txt")), {})) << "loaded unchanged: in step with its store";

    MessageCapture messages;
    reread.load(store(QStringLiteral("b.txt")), {});
    EXPECT_TRUE(messages.contains(QStringLiteral("Meta data already loaded")));
    EXPECT_EQ(reread.value(kRevised).toString(), QStringLiteral("three"));
}

TEST_F(ResourceMetaDataTest, OnlyUnversionedValuesOutliveAnotherVersion)
{
    archive->writeMetadata(QUrl(QStringLiteral("c.txt")),
                           QVariantMap{{QStringLiteral("test_versioned"), 1},
                                       {QStringLiteral("test_unversioned"), 2},
                                       {QStringLiteral("only_here"), 3},
                                       {QStringLiteral("resource_keywords"), QStringLiteral("no revision stored")},
                                       {QStringLiteral("resource_version"), QByteArray("old")},
                                       {QStringLiteral("local_unversioned_keys"), QStringList{"only_here"}}});
    ResourceMetaData block("new");
    block.load(store(QStringLiteral("c.txt")), {});
    EXPECT_FALSE(block.value(kVersioned).isValid());
    EXPECT_EQ(block.value(kUnversioned).toInt(), 2);
    EXPECT_EQ(block.value(ResourceMetaData::Key(QStringLiteral("only_here"), ResourceMetaData::Unversioned)).toInt(), 3);
    EXPECT_TRUE(block.needsSave(store(QStringLiteral("c.txt")), {})) << "a versioned value was dropped";

    ResourceMetaData sameVersion("old");
    sameVersion.load(store(QStringLiteral("c.txt")), {});
    EXPECT_EQ(sameVersion.value(kVersioned).toInt(), 1);
    EXPECT_FALSE(sameVersion.value(MetaDataKeys::Keywords).isValid()) << "revision 0 asked, none stored";

    setClearResourcesMetadataRequested(true);
    ResourceMetaData cleared("old");
    cleared.load(store(QStringLiteral("c.txt")), {});
    setClearResourcesMetadataRequested(false);
    EXPECT_FALSE(cleared.value(kVersioned).isValid()) << "clearing keeps the unversioned values only";
    EXPECT_EQ(cleared.value(kUnversioned).toInt(), 2);
}

TEST_F(ResourceMetaDataTest, SavesOnlyWhatChangedAndLeavesOutExcludedKeys)
{
    ResourceMetaData block("1");
    block.setValue(kTransient, true);
    block.save(store(QStringLiteral("d.txt")), {});
    const QVariantMap empty = stored(QStringLiteral("d.txt"));
    EXPECT_EQ(empty.size(), 2) << "only the version and an empty list of unversioned keys";
    EXPECT_FALSE(block.needsSave(store(QStringLiteral("d.txt")), {}));

    block.setValue(MetaDataKeys::Favorite, true);
    EXPECT_FALSE(block.needsSave(store(QStringLiteral("d.txt")), {})) << "transient values are never written";
    block.setValue(MetaDataKeys::Keywords, QStringLiteral("oak"));
    block.setValue(kVersioned, 5);
    EXPECT_TRUE(block.needsSave(store(QStringLiteral("d.txt")), {}));
    const QList<QRegularExpression> exclusions{QRegularExpression(QStringLiteral("keyword"))};
    block.save(store(QStringLiteral("d.txt")), exclusions);
    EXPECT_FALSE(stored(QStringLiteral("d.txt")).contains(QStringLiteral("resource_keywords")));
    EXPECT_EQ(stored(QStringLiteral("d.txt")).value(QStringLiteral("test_versioned")).toInt(), 5);
    EXPECT_FALSE(block.needsSave(store(QStringLiteral("d.txt")), exclusions));
    EXPECT_TRUE(block.needsSave(store(QStringLiteral("d.txt")), {})) << "the keywords are not there";
}

TEST_F(ResourceMetaDataTest, RestoreHookSeesTheStoreAndUpdatesIt)
{
    archive->writeMetadata(QUrl(QStringLiteral("e.txt")), QVariantMap{{QStringLiteral("test_versioned"), 1},
                                                                      {QStringLiteral("resource_version"), QByteArray("1")}});
    ResourceMetaData block("1");
    bool sawSame = false;
    block.load(store(QStringLiteral("e.txt")),
               [&sawSame](ResourceMetaData::ValueMap& updates, QSet<QString>&, const ResourceMetaData::ValueMap& stored,
                          const QSet<QString>&, bool same, bool hasVersion) {
                   sawSame = same && hasVersion && stored.contains(QStringLiteral("test_versioned"));
                   updates.insert(QStringLiteral("test_versioned"), {QVariant(), -1});
               });
    EXPECT_TRUE(sawSame);
    EXPECT_FALSE(block.value(kVersioned).isValid()) << "the hook removed it";
    EXPECT_TRUE(block.needsSave(store(QStringLiteral("e.txt")), {})) << "updated at load: out of step";
}

TEST_F(ResourceMetaDataTest, MemoryCountsValuesNamesAndEntries)
{
    ResourceMetaData block("1");
    block.setValue(kVersioned, QStringLiteral("abcd"));
    EXPECT_EQ(block.memoryUsage(), 4 + int(sizeof("test_versioned") - 1) + 8);
    block.setValue(kUnversioned, QImage(4, 4, QImage::Format_RGBA8888));
    EXPECT_EQ(block.memoryUsage(), 4 + 14 + 8 + 64 + 16 + 8);
}

TEST_F(ResourceMetaDataTest, ResourceReadsItsBlockFromBesideItsFileOnFirstUse)
{
    ResourceContext* context = ResourcesManager_::instance().createContext(QStringLiteral("md"), archive.get(), 0, nullptr);
    archive->writeMetadata(QUrl(QStringLiteral("wood.txt")),
                           QVariantMap{{QStringLiteral("resource_category"), QStringLiteral("wood")},
                                       {QStringLiteral("resource_version"), QByteArray("1")}});
    Owner<TextResource> resource = TextResource::create(QStringLiteral("wood"), QUrl(QStringLiteral("/wood.txt")), context, "1");
    EXPECT_FALSE(resource->metaDataBlock()->isLoaded()) << "nothing read before it is asked";
    EXPECT_EQ(resource->metaData(MetaDataKeys::ResourceCategory).toString(), QStringLiteral("wood"));
    EXPECT_FALSE(resource->metaDataNeedsSaving({}, {}));
    resource->setFavorite(true);
    EXPECT_TRUE(resource->isFavorite());
    EXPECT_FALSE(resource->metaDataNeedsSaving({}, {}));
    resource->setMetaData(MetaDataKeys::ResourceCategory, QStringLiteral("oak"));
    EXPECT_TRUE(resource->metaDataNeedsSaving({}, {}));
    resource->saveMetaData();
    EXPECT_EQ(stored(QStringLiteral("wood.txt")).value(QStringLiteral("resource_category")).toString(), QStringLiteral("oak"));
    EXPECT_FALSE(resource->metaDataNeedsSaving({}, {}));
    resource.reset();
    ResourcesManager_::instance().destroyContext(context);
}

} // namespace
