// Rewriting the resource URLs of a paint document: which members the walk
// reaches and in what order, the four directions, the list of resources a
// save records, the stored versions it writes, and a failure mid-walk.
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/Struct.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourceUrlConverter.h"
#include "paintdata/resource/ResourceUrlWalk.h"
#include "paintdata/resource/ResourceVersion.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

class ResourceUrlConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
        ASSERT_TRUE(library->registerArchive());
        ASSERT_TRUE(project->registerArchive());
        libraryContext = ResourcesManager_::instance().createContext(QStringLiteral("shelf"), library.get(), 0, nullptr);
        projectContext = ResourcesManager_::instance().createContext(QStringLiteral("project7"), project.get(), 1, nullptr);
        data = std::make_unique<DataContext>(projectContext);
    }
    void TearDown() override
    {
        data.reset();
        owners.clear();
        ResourcesManager_::instance().destroyContext(libraryContext);
        ResourcesManager_::instance().destroyContext(projectContext);
    }

    // A library resource whose content is its own name, stored under its digest.
    QString libraryUrl(const QString& name)
    {
        const QByteArray text = name.toUtf8();
        const QByteArray version = computeVersion(text);
        ArchiveDevice device(library.get(), FileUrl::storageUrl(version), QIODevice::WriteOnly);
        device->write(text);
        device.close();
        owners.push_back(TextResource::create(name, library->entryUrl(FileUrl::storageUrl(version)), libraryContext, version));
        return FileUrl::fromResource(owners.back().get()).toUrl().toString();
    }

    Object object(const char* type) { return data->createObject(type); }
    Object bitmap(const QString& url)
    {
        Object bitmap = object("DataBitmap");
        bitmap.setPrimitive("urlToBitmapRes", Primitive(url.toStdString()));
        return bitmap;
    }
    static QString urlOf(const Object& object, const char* member)
    {
        return QString::fromStdString(object.getPrimitive(member).asString());
    }

    // A material with a normal map, one paint layer whose brush action has a
    // bitmap tip and a physics emitter with a resource tweak, and an
    // additional map; the layer instance refers to the layer without owning it.
    struct Tree
    {
        Object document, material, emitter, tweak, tipBitmap;
        Struct additional;
    };
    Tree tree(const QStringList& urls)
    {
        Tree t;
        t.document = object("DataDocument");
        data->setRoot(t.document);
        t.material = object("DataMaterial");
        t.document.appendObject("materials", t.material);
        t.material.setObject("normalMapBitmap", bitmap(urls[0]));
        Object stack = object("DataMaterialStack");
        t.material.appendObject("stacks", stack);
        Object layers = object("DataStackLayers");
        stack.setObject("stack", layers);
        Object layer = object("DataLayerPaintBase");
        layers.appendObject("items", layer);
        Object actions = object("DataStackActions");
        layer.setObject("actions", actions);
        Object paint = object("DataActionPaint");
        actions.appendObject("items", paint);
        Object source = object("DataSourceBitmap");
        t.tipBitmap = bitmap(urls[1]);
        source.setObject("bitmap", t.tipBitmap);
        paint.appendObject("sourceTransparent", source);
        Object brush = object("DataBrush");
        paint.setObject("brush", brush);
        t.emitter = object("DataEmitterPhysics");
        t.emitter.setPrimitive("urlEmitter", Primitive(urls[2].toStdString()));
        t.emitter.setPrimitive("urlReceiver", Primitive(urls[3].toStdString()));
        t.tweak = object("DataTweakResourceUrl");
        t.tweak.setPrimitive("value", Primitive(urls[4].toStdString()));
        t.emitter.appendObject("tweaksEmitter", t.tweak);
        brush.setObject("stampsEmitter", t.emitter);
        Object instance = object("DataLayerInstance");
        layers.appendObject("items", instance);
        t.additional = data->createStruct("DataAdditionalMap");
        t.additional.setPrimitive("urlToBitmapRes", Primitive(urls[5].toStdString()));
        t.material.appendStruct("additionalMaps", t.additional);
        return t;
    }
    QStringList urlsOf(const Tree& t) const
    {
        return {urlOf(t.material.getObject("normalMapBitmap"), "urlToBitmapRes"), urlOf(t.tipBitmap, "urlToBitmapRes"),
                urlOf(t.emitter, "urlEmitter"), urlOf(t.emitter, "urlReceiver"), urlOf(t.tweak, "value"),
                QString::fromStdString(t.material.getStructAt("additionalMaps", 0).getPrimitive("urlToBitmapRes").asString())};
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> library = std::make_unique<MemoryArchive>(QStringLiteral("shelf"));
    std::unique_ptr<MemoryArchive> project = std::make_unique<MemoryArchive>(QStringLiteral("project7"));
    ResourceContext* libraryContext = nullptr;
    ResourceContext* projectContext = nullptr;
    std::unique_ptr<DataContext> data;
    std::vector<Owner<TextResource>> owners;
};

TEST_F(ResourceUrlConverterTest, EachDirectionRewritesEveryUrlMember)
{
    const QStringList urls{QStringLiteral("resource://shelf/n.png?version=1"), QStringLiteral("/t.png?version=2"),
                           QStringLiteral("resource://shelf/e?version=3"), QStringLiteral("/r"),
                           QStringLiteral("resourcealias://shelf/alias"), QString()};
    const struct
    {
        int mode;
        QStringList expected;
    } cases[] = {
        {ResourceUrlConverter::Absolute,
         {urls[0], QStringLiteral("resource://project7/t.png?version=2"), urls[2], QStringLiteral("resource://project7/r"),
          urls[4], QString()}},
        {ResourceUrlConverter::RelativeWhenOwn, {urls[0], urls[1], urls[2], urls[3], urls[4], QString()}},
        {ResourceUrlConverter::MovedAbsolute,
         {QStringLiteral("resource://project7/n.png?version=1"), QStringLiteral("resource://project7/t.png?version=2"),
          QStringLiteral("resource://project7/e?version=3"), QStringLiteral("resource://project7/r"), urls[4], QString()}},
        {ResourceUrlConverter::MovedRelative,
         {QStringLiteral("/n.png?version=1"), urls[1], QStringLiteral("/e?version=3"), urls[3], urls[4], QString()}},
        {7, {QString(), QString(), QString(), QString(), urls[4], QString()}}, // aliases stay in every mode
    };
    for (const auto& c : cases) {
        const Tree t = tree(urls);
        ResourceUrlConverter(c.mode).applyTo(t.document);
        EXPECT_EQ(urlsOf(t), c.expected) << c.mode;
    }
}

TEST_F(ResourceUrlConverterTest, SavingStoresAndListsEachUsedResourceOnce)
{
    const QString wood = libraryUrl(QStringLiteral("wood"));
    const QString iron = libraryUrl(QStringLiteral("iron"));
    const Tree t = tree({wood, wood, iron, QString(), QString(), wood});
    ResourceList list(projectContext);
    ResourceUrlConverter toStored(ResourceUrlConverter::MovedRelative);
    toStored.setArchive(project.get());
    toStored.setResourceList(&list);
    toStored.applyTo(t.document);

    for (const char* name : {"wood", "iron"}) {
        const QByteArray version = computeVersion(QByteArray(name));
        EXPECT_TRUE(project->containsPath(FileUrl::storageUrl(version))) << name;
        EXPECT_TRUE(project->hasMetadata(FileUrl::storageUrl(version))) << "stored with its meta data";
    }
    EXPECT_EQ(list.entries().value(QStringLiteral("Zdk::ResourceTesting::TextResource")).size(), 2);
    EXPECT_EQ(urlsOf(t)[0], QStringLiteral("/wood?version=") + QString::fromLatin1(computeVersion("wood")));
}

TEST_F(ResourceUrlConverterTest, VersionStoredElsewhereIsCopiedWithoutItsResource)
{
    const QByteArray version = computeVersion("lost");
    {
        ArchiveDevice device(library.get(), FileUrl::storageUrl(version), QIODevice::WriteOnly);
        device->write("lost");
        device.close();
    }
    const QString url = QStringLiteral("resource://gone/lost?version=") + QString::fromLatin1(version);
    const Tree t = tree({url, url, url, url, url, url});
    ResourceUrlConverter toStored(ResourceUrlConverter::MovedRelative);
    toStored.setArchive(project.get());
    toStored.applyTo(t.document);
    EXPECT_EQ(project->readAll(FileUrl::storageUrl(version))->bytes().size(), 4u);
}

TEST_F(ResourceUrlConverterTest, OutsideFilesAreLeftAsTheyAreAndListedOnce)
{
    const QString wood = libraryUrl(QStringLiteral("wood"));
    const QString outside = QStringLiteral("file:///home/someone/scratches.png");
    const QString other = QStringLiteral("file:///home/someone/dust.png");
    for (int mode : {ResourceUrlConverter::Absolute, ResourceUrlConverter::RelativeWhenOwn,
                     ResourceUrlConverter::MovedAbsolute, ResourceUrlConverter::MovedRelative}) {
        const Tree t = tree({outside, wood, other, outside, QString(), wood});
        ResourceList list(projectContext);
        ResourceUrlConverter converter(mode);
        converter.setArchive(project.get());
        converter.setResourceList(&list);
        EXPECT_NO_THROW(converter.applyTo(t.document)) << mode;
        const QStringList after = urlsOf(t);
        EXPECT_EQ(after[0], outside) << mode;
        EXPECT_EQ(after[2], other) << mode;
        const bool moved = mode == ResourceUrlConverter::MovedAbsolute || mode == ResourceUrlConverter::MovedRelative;
        EXPECT_EQ(list.entries().value(QStringLiteral("Zdk::ResourceTesting::TextResource")).size(), moved ? 1 : 0)
            << "only wood, when it moves";
        EXPECT_EQ(outsideFileUrls(t.document.rawData()), (std::vector<std::string>{other.toStdString(), outside.toStdString()}));
    }
}

TEST_F(ResourceUrlConverterTest, MissingResourceStopsTheWalkWhereItIs)
{
    const QString wood = libraryUrl(QStringLiteral("wood"));
    const QString missing = QStringLiteral("resource://gone/x?version=") + QString::fromLatin1(computeVersion("none"));
    const Tree t = tree({wood, wood, missing, wood, wood, wood});
    ResourceUrlConverter toStored(ResourceUrlConverter::MovedRelative);
    toStored.setArchive(project.get());
    EXPECT_THROW(toStored.applyTo(t.document), save_resource_error);
    const QStringList after = urlsOf(t);
    const QString storedWood = QStringLiteral("/wood?version=") + QString::fromLatin1(computeVersion("wood"));
    EXPECT_EQ(after, (QStringList{storedWood, storedWood, missing, wood, wood, wood}))
        << "earlier members rewritten, the failing and later ones untouched, in walk order";
}

} // namespace
