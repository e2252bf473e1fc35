// Image resources: decoding from an archive, versions from content, storing
// into another archive, restoring a stored version by URL.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/resource/ResourceKinds.h"
#include "paintdata/resource/ResourceVersion.h"
#include "resources/ResourceKindRegistration.h"
#include "resources/TypedResourceLookup.h"
#include "resources/image/ResourceImage.h"
#include "testing/ImageBytes.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

QByteArray pngBytes(QColor colour)
{
    return Zdk::Testing::pngBytes(colour, QSize(4, 2));
}

class ImageResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("imageproject"), project.get(), 1, nullptr);
    }
    void TearDown() override { ResourcesManager_::instance().destroyContext(context); }

    void put(AbstractArchive& archive, const QUrl& entry, const QByteArray& bytes)
    {
        ArchiveDevice device(&archive, entry, QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen());
        device->write(bytes);
        device.close();
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> project = std::make_unique<MemoryArchive>(QStringLiteral("imageproject"));
    ResourceContext* context = nullptr;
};

TEST_F(ImageResourceTest, FileImageIsVersionedByItsContentAndDecodes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("red.png"));
    const QByteArray bytes = pngBytes(Qt::red);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    Owner<ResourceImage> image = ResourceImage::fromFile(path, context);
    ASSERT_TRUE(image);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(image->version(), digest + ".image");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(computeVersion(&file), digest);
    file.close();
    EXPECT_EQ(image->name(), QStringLiteral("red.png"));
    EXPECT_EQ(image->metaData(MetaDataKeys::OriginUrl).toUrl(), QUrl::fromLocalFile(path));
    image->load();
    EXPECT_EQ(image->image().size(), QSize(4, 2));
    EXPECT_EQ(image->image().pixelColor(0, 0), QColor(Qt::red));

    // Stored byte for byte into a project, where the version names it.
    image->storeInArchive(project.get());
    EXPECT_EQ(project->readAll(FileUrl::storageUrl(image->version()))->bytes().size(), std::size_t(bytes.size()));
    EXPECT_EQ(image->fileUrl().toUrl(), project->entryUrl(FileUrl::storageUrl(image->version())));

    EXPECT_FALSE(ResourceImage::fromFile(folder.filePath(QStringLiteral("missing.png")), context));
}

TEST_F(ImageResourceTest, DamagedImageLoadsEmptyWithAReason)
{
    const QByteArray bytes("\x89PNG\r\n\x1a\n not really");
    const QByteArray version = ResourceImage::versionOfContent(bytes);
    const QUrl entry = FileUrl::storageUrl(version);
    put(*project, entry, bytes);
    Owner<ResourceImage> image = ResourceImage::create(QStringLiteral("bad"), project->entryUrl(entry), context, version);
    ASSERT_TRUE(image);
    image->load();
    EXPECT_TRUE(image->isLoaded());
    EXPECT_TRUE(image->image().isNull());
    EXPECT_FALSE(image->loadError().isEmpty());
}

TEST_F(ImageResourceTest, StoredImageIsCreatedFromTheContextArchive)
{
    const QByteArray version = ResourceImage::versionOfContent(pngBytes(Qt::blue));
    put(*project, FileUrl::storageUrl(version), pngBytes(Qt::blue));
    const QUrl url(QStringLiteral("/blue.png?version=") + QString::fromLatin1(version));

    Owner<ResourceImage> image = createOwnerFromStorage<ResourceImage>(url, context);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name(), QStringLiteral("blue.png"));
    EXPECT_EQ(image->version(), version);
    EXPECT_EQ(findResourceByUrl<ResourceImage>(FileUrl(url, context), 0), image.get());
    image->load();
    EXPECT_EQ(image->image().pixelColor(1, 1), QColor(Qt::blue));

    EXPECT_FALSE(createOwnerFromStorage<ResourceImage>(url, nullptr));
}

TEST_F(ImageResourceTest, ResourceListsRecreateEmbeddedImagesOnce)
{
    registerResourceKinds();
    const QByteArray version = ResourceImage::versionOfContent(pngBytes(Qt::green));
    put(*project, FileUrl::storageUrl(version), pngBytes(Qt::green));
    ResourceList list(context);
    ResourceImage listed(QStringLiteral("green.png"), QUrl(), context, version);
    list.add(&listed, ResourceList::AddAny);

    std::vector<Owner<AbstractResource>> created = createListedResources(list);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created.front()->name(), QStringLiteral("green.png"));
    EXPECT_TRUE(qobject_cast<ResourceImage*>(created.front().get()));
    EXPECT_TRUE(createListedResources(list).empty()) << "a registered version is not created twice";
}

TEST_F(ImageResourceTest, SupportedFormatsEndWithTheOwnFormat)
{
    const QStringList formats = supportedImageFormats();
    EXPECT_TRUE(formats.contains(QStringLiteral("png")));
    EXPECT_EQ(formats.last(), QStringLiteral("image"));
}

} // namespace
