// The project's embedded resources: the stored table, recreation at open,
// copying at save, relocation, and a project that carries an image through
// a save, a close and a reopen.
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "kxapplicationstate/resources/ResourcesDoc.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/resource/ResourceOrphanage.h"
#include "resources/ResourceKindRegistration.h"
#include "resources/image/ResourceImage.h"
#include "testing/ImageBytes.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

const QString kImageClass = QStringLiteral("Zdk::ResourceImage");

using Testing::pngBytes;

void put(AbstractArchive& archive, const QString& entry, const QByteArray& bytes)
{
    ArchiveDevice device(&archive, QUrl(entry), QIODevice::WriteOnly);
    ASSERT_TRUE(device.isOpen());
    device->write(bytes);
    device.close();
}

QByteArray tocBytes(const QMap<QString, QSet<QString>>& entries)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << entries;
    return bytes;
}

QMap<QString, QSet<QString>> storedToc(AbstractArchive& archive)
{
    ResourceList list(nullptr);
    ArchiveDevice device(&archive, QUrl(QStringLiteral("resources.toc")), QIODevice::ReadOnly);
    list.load(device.device());
    return list.entries();
}

QString urlOf(const QString& name, const QByteArray& version)
{
    return QStringLiteral("/%1?version=%2").arg(name, QString::fromLatin1(version));
}

class ResourcesDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerResourceKinds();
        ASSERT_TRUE(project->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("doctest"), project.get(), 1, nullptr);
        red = ResourceImage::versionOfContent(pngBytes(Qt::red));
        green = ResourceImage::versionOfContent(pngBytes(Qt::green));
        put(*project, QStringLiteral("resources/") + QString::fromLatin1(red), pngBytes(Qt::red));
        put(*project, QStringLiteral("resources/") + QString::fromLatin1(green), pngBytes(Qt::green));
    }
    void TearDown() override
    {
        document.reset();
        ResourcesManager_::instance().destroyContext(context);
    }

    Owner<AbstractResource> image(const QString& name, const QByteArray& version)
    {
        return ResourceImage::create(name, project->entryUrl(FileUrl::storageUrl(version)), context, version);
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> project = std::make_unique<MemoryArchive>(QStringLiteral("doctest"));
    ResourceContext* context = nullptr;
    QByteArray red;
    QByteArray green;
    std::unique_ptr<ResourcesDoc> document = std::make_unique<ResourcesDoc>(nullptr);
};

TEST_F(ResourcesDocTest, ProjectWithoutTableOpensEmptyAndUnchanged)
{
    document = std::make_unique<ResourcesDoc>(context);
    document->loadFromArchive(project.get());
    EXPECT_TRUE(document->resources().empty());
    EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);
    EXPECT_EQ(document->displayName(), QStringLiteral("Resources"));
}

TEST_F(ResourcesDocTest, TableRecreatesItsKnownKindsOnceAndSkipsTheRest)
{
    Owner<AbstractResource> library = image(QStringLiteral("green.png"), green);
    QMap<QString, QSet<QString>> entries;
    entries[kImageClass] = {urlOf(QStringLiteral("red.png"), red), urlOf(QStringLiteral("green.png"), green),
                            urlOf(QStringLiteral("broken.png"), "../../escape"),
                            QStringLiteral("resource://elsewhere/x.png?version=") + QString::fromLatin1(red)};
    entries[QStringLiteral("Zdk::ResourceParticles")] = {urlOf(QStringLiteral("sparks"), red)};
    put(*project, QStringLiteral("resources.toc"), tocBytes(entries));

    document = std::make_unique<ResourcesDoc>(context);
    document->loadFromArchive(project.get());
    ASSERT_EQ(document->resources().size(), 1u) << "green is registered already; the others are not ours";
    const AbstractResource& created = *document->resources().front();
    EXPECT_EQ(created.name(), QStringLiteral("red.png"));
    EXPECT_EQ(created.version(), red);
    EXPECT_EQ(created.metaObject()->className(), kImageClass);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);

    auto* redImage = qobject_cast<ResourceImage*>(document->resources().front().get());
    redImage->load();
    EXPECT_EQ(redImage->image().pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(ResourcesDocTest, DamagedTableOpensEmpty)
{
    for (const QByteArray& bytes : {QByteArray("\x00\x00\x00\x05 short", 10), QByteArray("\xff\xff")}) {
        put(*project, QStringLiteral("resources.toc"), bytes);
        document = std::make_unique<ResourcesDoc>(context);
        document->loadFromArchive(project.get());
        EXPECT_TRUE(document->resources().empty());
    }
}

TEST_F(ResourcesDocTest, SaveCopiesCurrentResourcesAndRelocationMovesThem)
{
    document = std::make_unique<ResourcesDoc>(context);
    const QPointer<AbstractResource> redOne = document->addResource(image(QStringLiteral("red.png"), red));
    const QPointer<AbstractResource> old = document->addResource(image(QStringLiteral("old.png"), green));
    old->setOutdated(true);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Modified);

    MemoryArchive first(QStringLiteral("first"));
    MemoryArchive second(QStringLiteral("second"));
    ASSERT_TRUE(first.registerArchive() && second.registerArchive());
    document->save(project.get(), &first);
    document->save(project.get(), &second);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Modified) << "saving is not relocating";

    const QMap<QString, QSet<QString>> expected{{kImageClass, {urlOf(QStringLiteral("red.png"), red)}}};
    EXPECT_EQ(storedToc(first), expected);
    EXPECT_EQ(storedToc(second), expected);
    for (MemoryArchive* archive : {&first, &second}) {
        EXPECT_TRUE(archive->containsPath(FileUrl::storageUrl(red)));
        EXPECT_FALSE(archive->containsPath(FileUrl::storageUrl(green))) << "outdated resources stay behind";
    }

    // A missing table refuses the move before anything moved.
    MemoryArchive bare(QStringLiteral("bare"));
    ASSERT_TRUE(bare.registerArchive());
    EXPECT_THROW(document->relocate(&bare), relocate_document_error);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Modified);
    EXPECT_EQ(qobject_cast<ResourceImage*>(redOne.data())->fileUrl().toUrl(),
              project->entryUrl(FileUrl::storageUrl(red)));

    document->relocate(&first);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);
    EXPECT_EQ(qobject_cast<ResourceImage*>(redOne.data())->fileUrl().toUrl(), first.entryUrl(FileUrl::storageUrl(red)));
    EXPECT_EQ(qobject_cast<ResourceImage*>(old.data())->fileUrl().toUrl(), project->entryUrl(FileUrl::storageUrl(green)));

    document->addResource(image(QStringLiteral("more.png"), green));
    document->clear();
    EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);
    EXPECT_TRUE(redOne.isNull());
    EXPECT_TRUE(old.isNull());
}

class ProjectResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        core = std::make_unique<KxCoreApplication_>(nullptr);
        QFile file(imagePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(Qt::blue));
    }
    void TearDown() override { core.reset(); }

    QString path() const { return dir.filePath(QStringLiteral("painted.wmr")); }
    QString imagePath() const { return dir.filePath(QStringLiteral("blue.png")); }

    QTemporaryDir dir;
    std::unique_ptr<KxCoreApplication_> core;
};

TEST_F(ProjectResources, EmbeddedImageTravelsThroughSaveCloseAndReopen)
{
    ASSERT_TRUE(core->newProject());
    KxPaintProject* project = core->project();
    ASSERT_EQ(project->documents().front(), project->resourcesDocument());

    Owner<AbstractResource> owner(ResourceImage::fromFile(imagePath(), nullptr));
    const QByteArray version = owner->version();
    const QPointer<AbstractResource> added = project->addResource(owner);
    ASSERT_FALSE(added.isNull());
    EXPECT_FALSE(owner) << "the project took the resource over";
    EXPECT_EQ(added->context(), project->resourceContext());

    // The same image again is the one already there.
    Owner<AbstractResource> again(ResourceImage::fromFile(imagePath(), nullptr));
    EXPECT_EQ(project->addResource(again), added);
    EXPECT_TRUE(again);
    again.reset();

    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->saveProject(path()));
    EXPECT_FALSE(project->modifiedDocuments());
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    EXPECT_TRUE(added.isNull()) << "closing deletes the project's resources";
    QFile::remove(imagePath());

    ASSERT_TRUE(core->openProject(path()));
    const auto& reopened = core->project()->resourcesDocument()->resources();
    ASSERT_EQ(reopened.size(), 1u);
    auto* restored = qobject_cast<ResourceImage*>(reopened.front().get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->name(), QStringLiteral("blue.png"));
    EXPECT_EQ(restored->version(), version);
    EXPECT_EQ(restored->context(), core->project()->resourceContext());
    restored->load();
    EXPECT_EQ(restored->image().pixelColor(2, 2), QColor(Qt::blue)) << restored->loadError().toStdString();
    EXPECT_FALSE(core->project()->modifiedDocuments());
}

TEST_F(ProjectResources, NewVersionOfAResourceOutdatesTheOldOne)
{
    ASSERT_TRUE(core->newProject());
    KxPaintProject* project = core->project();
    QList<const AbstractResource*> obsoleted;
    QObject::connect(project, &KxPaintProject::resourceUpdated,
                     [&obsoleted](const AbstractResource* obsolete, const AbstractResource*) { obsoleted.append(obsolete); });

    Owner<AbstractResource> first(ResourceImage::fromFile(imagePath(), nullptr));
    const QPointer<AbstractResource> older = project->addResource(first);
    QFile file(imagePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(Qt::yellow));
    file.close();
    Owner<AbstractResource> second(ResourceImage::fromFile(imagePath(), nullptr));
    const QPointer<AbstractResource> newer = project->addResource(second);

    EXPECT_NE(older, newer);
    EXPECT_TRUE(older->isOutdated());
    EXPECT_FALSE(newer->isOutdated());
    EXPECT_EQ(obsoleted, QList<const AbstractResource*>{older.data()});
}

} // namespace
} // namespace Zdk
