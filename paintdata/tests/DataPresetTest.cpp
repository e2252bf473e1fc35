// Data presets end to end with the tool-preset kind: the variant-preserving
// entry rules, creation, saving into a memory archive and an HDF5 preset
// file, loading back, the tool-preset root data, and refusal of damaged
// files and of tables of contents that point outside the preset.
#include "ArchiveTestSupport.h"
#include "EncodingTestSupport.h"

#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/preset/DataToolPreset.h"
#include "paintdata/preset/PresetDataCache.h"
#include "paintdata/resource/ResourceKinds.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/preset/ResourcePreset.h"
#include "paintdata/serializer/DataToolsLibrarySerializer.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintData::Testing;
using Zdk::ArchiveTesting::MessageCapture;

namespace {

// Loads under the write lock, as the resource system does.
bool loadedNow(AbstractResource& resource)
{
    QWriteLocker locker(resource.contentLock());
    resource.load();
    return resource.isLoaded();
}

class DataPresetTest : public GlobalRegistryTest
{
protected:
    static void SetUpTestSuite()
    {
        GlobalRegistryTest::SetUpTestSuite();
        registerToolPresetClasses(registry());
    }

    void SetUp() override { ASSERT_TRUE(memory->registerArchive()); }

    // A tool preset whose tool is an eraser of the given size.
    static DataPreset::Creator eraserTagged(float size)
    {
        return [size](DataContext& context) {
            Object root = context.createObject("DataToolPreset");
            Object eraser = context.createObject("DataActionEraser");
            eraser.setPrimitive("tags", Primitive(std::uint32_t(size)));
            root.setObject("preset", eraser);
            root.setPrimitive("type", Primitive(std::uint32_t(2)));
            return root;
        };
    }

    static QByteArray encoded(const Object& root, std::uint32_t version = 49)
    {
        std::stringstream stream;
        DataToolsLibrarySerializer::instance().binaryEncode(stream, DataValue(root), version);
        return QByteArray::fromStdString(stream.str());
    }

    static void put(AbstractArchive& archive, const char* entry, const QByteArray& bytes)
    {
        ArchiveDevice device(&archive, QUrl(QString::fromLatin1(entry)), QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen()) << entry;
        device->write(bytes);
        device.close();
    }

    static QByteArray get(const AbstractArchive& archive, const char* entry)
    {
        auto bytes = archive.readAll(QUrl(QString::fromLatin1(entry)));
        return bytes ? ArchiveTesting::bytesOf(*bytes) : QByteArray("<missing>");
    }

    static PresetCodec toolCodec()
    {
        static ResourcePreset kind(QStringLiteral("codec"), QUrl(), nullptr, {});
        PresetCodec codec;
        codec.storedVersion = [](std::istream& s) { return kind.storedVersion(s); };
        codec.decode = [](std::istream& s) { return kind.readFromStream(s); };
        codec.encode = [](std::ostream& s, const Object& root) { kind.writeToStream(s, root); };
        codec.hash = [](const Object& root) { return kind.structuralHash(root); };
        return codec;
    }

    // A stored tool preset with content of one label.
    static QByteArray storedPreset(std::uint32_t tags, std::uint32_t version = 49, std::uint32_t dataVersion = 78)
    {
        DataContext context;
        Object root = context.createObject("DataToolPreset");
        Object eraser = context.createObject("DataActionEraser");
        eraser.setPrimitive("tags", Primitive(tags));
        root.setObject("preset", eraser);
        root.setPrimitive("preset_dataversion", Primitive(dataVersion));
        root.setPrimitive("uuid", Primitive(ByteArray("5f1c9a61-0000-4000-8000-000000000001")));
        context.setRoot(root);
        return encoded(root, version);
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> memory = std::make_unique<MemoryArchive>(QStringLiteral("lib"));
};

// A tool preset with the resource system's save made callable, for
// destinations it does not relocate to afterwards.
class TestToolPreset : public ResourcePreset
{
public:
    using ResourcePreset::ResourcePreset;
    void saveInto(const QUrl& url)
    {
        QWriteLocker locker(contentLock());
        ASSERT_TRUE(openStorage(FileUrl(url, nullptr)));
        saveTo(FileUrl(url, nullptr), QString());
        closeStorage(FileUrl(url, nullptr));
    }
};

TEST_F(DataPresetTest, ToolPresetRootHasItsDefaultsAndDescription)
{
    const DataToolPreset root;
    EXPECT_FALSE(root.preset);
    EXPECT_EQ(root.preset_dataversion, 78u);
    EXPECT_TRUE(root.uuid.empty());
    EXPECT_EQ(root.type, 4u);

    const TypeDescription* type = dataToolPresetType();
    EXPECT_EQ(type, dataToolPresetType());
    EXPECT_STREQ(type->name, "DataToolPreset");
    ASSERT_EQ(type->count, 4u);
    const char* names[] = {"preset", "preset_dataversion", "uuid", "type"};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_STREQ(type->fields()[i].name, names[i]);

    DataToolPreset withTool;
    withTool.preset.reset(new DataActionEraser());
    const std::unique_ptr<DataToolPreset> copy(withTool.clone());
    ASSERT_TRUE(copy->preset);
    EXPECT_NE(copy->preset.get(), withTool.preset.get()) << "the tool is cloned, not shared";
    EXPECT_FALSE(std::unique_ptr<DataToolPreset>(root.clone())->preset);
}

TEST_F(DataPresetTest, ReadTakesTheNewestDecodableEntry)
{
    PresetDataCache cache(49);
    // "preset_2.bin" from a newer program, a decodable "preset_1.bin".
    put(*memory, "preset_2.bin", storedPreset(7, 60));
    put(*memory, "preset_1.bin", storedPreset(6, 40));
    put(*memory, "preset.bin", storedPreset(5, 10));
    PresetDataCache::ReadResult result = cache.read(*memory, toolCodec());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.context->root().getObject("preset").getPrimitive("tags"), Primitive(std::uint32_t(6)));
    ASSERT_TRUE(cache.record(*memory));
    EXPECT_EQ(cache.record(*memory)->storedVersion, 60u) << "the version of the newest readable header";

    // Cleared slots are skipped.
    put(*memory, "preset_2.bin", {});
    put(*memory, "preset_1.bin", {});
    result = cache.read(*memory, toolCodec());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(cache.record(*memory)->storedVersion, 10u);
    EXPECT_TRUE(result.upgraded);

    put(*memory, "preset.bin", "garbage");
    result = cache.read(*memory, toolCodec());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(cache.record(*memory));
}

TEST_F(DataPresetTest, WriteKeepsOtherProgramsEncodingsWhileContentIsUnchanged)
{
    PresetDataCache cache(49);
    put(*memory, "preset.bin", storedPreset(3, 30));
    put(*memory, "preset_1.bin", "old second");
    PresetDataCache::ReadResult read = cache.read(*memory, toolCodec());
    ASSERT_TRUE(read.ok && read.upgraded);
    const Object root = read.context->root();

    // Upgraded, older than this program: the current encoding goes to "preset_2.bin".
    ASSERT_TRUE(cache.write(root, memory.get(), *memory, toolCodec()));
    EXPECT_EQ(get(*memory, "preset.bin"), storedPreset(3, 30)) << "the oldest writer's entry stays";
    EXPECT_EQ(get(*memory, "preset_1.bin"), QByteArray()) << "no former third encoding: the second slot is emptied";
    EXPECT_NE(get(*memory, "preset_2.bin"), QByteArray());

    // Unchanged and not upgraded, in place: nothing is written.
    PresetDataCache again(49);
    put(*memory, "preset_2.bin", storedPreset(3, 49));
    ASSERT_TRUE(again.read(*memory, toolCodec()).ok);
    const QByteArray before = get(*memory, "preset_2.bin");
    put(*memory, "preset_1.bin", "marker");
    PresetDataCache::ReadResult current = again.read(*memory, toolCodec());
    ASSERT_TRUE(again.write(current.context->root(), memory.get(), *memory, toolCodec()));
    EXPECT_EQ(get(*memory, "preset_1.bin"), QByteArray("marker"));

    // Unchanged into another archive: bytes copied, a record of its own.
    MemoryArchive other(QStringLiteral("other"));
    ASSERT_TRUE(other.registerArchive());
    ASSERT_TRUE(again.write(current.context->root(), memory.get(), other, toolCodec()));
    EXPECT_EQ(get(other, "preset_2.bin"), before);
    EXPECT_EQ(get(other, "preset_1.bin"), QByteArray("marker"));
    EXPECT_TRUE(again.record(other));

    // Changed content collapses to one encoding in "preset.bin".
    current.context->root().getObject("preset").setPrimitive("tags", Primitive(std::uint32_t(9)));
    ASSERT_TRUE(again.write(current.context->root(), memory.get(), *memory, toolCodec()));
    EXPECT_EQ(get(*memory, "preset_2.bin"), QByteArray());
    EXPECT_EQ(get(*memory, "preset_1.bin"), QByteArray());
    EXPECT_NE(get(*memory, "preset.bin"), storedPreset(3, 30));
}

TEST_F(DataPresetTest, VersionDigestIsSha1WithExtension)
{
    EXPECT_EQ(presetVersionDigest("abc", "wmmsk"), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d.wmmsk"));
}

TEST_F(DataPresetTest, NewPresetSavesIntoMemoryAndLoadsBackEqual)
{
    TestToolPreset preset(QStringLiteral("Eraser"), eraserTagged(3), nullptr);
    ASSERT_TRUE(preset.initialize());
    ASSERT_TRUE(loadedNow(preset));
    EXPECT_EQ(preset.memoryUsage(), 100);
    EXPECT_TRUE(preset.version().endsWith(".wmpr"));
    EXPECT_EQ(preset.version().size(), 45);
    EXPECT_EQ(preset.metaData(ResourceMetaData::Key(QStringLiteral("ToolPresetType"), ResourceMetaData::Versioned)).toUInt(), 2u);
    const Object root = preset.rootData();
    EXPECT_EQ(root.getPrimitive("uuid").asString().size(), 36u);

    preset.saveInto(QUrl(QStringLiteral("memory:/lib/eraser.wmpr")));
    EXPECT_NE(get(*memory, "eraser.wmpr/preset.bin"), QByteArray("<missing>"));
    EXPECT_EQ(get(*memory, "eraser.wmpr/resources.toc"), QByteArray("<missing>")) << "no resources, no table";

    // Loaded while the first is loaded too: same uuid, so the copy gets a new one.
    MessageCapture messages;
    ResourcePreset loaded(QStringLiteral("Eraser"), QUrl(QStringLiteral("memory:/lib/eraser.wmpr")), nullptr, "v1");
    ASSERT_TRUE(loaded.initialize());
    ASSERT_TRUE(loadedNow(loaded));
    EXPECT_EQ(loaded.version(), QByteArray("v1"));
    EXPECT_FALSE(loaded.wasUpgraded());
    EXPECT_EQ(loaded.presetType(), 2u);
    EXPECT_EQ(DataPreset::hashContent(loaded.rootData(), "preset"), DataPreset::hashContent(root, "preset"));
    EXPECT_TRUE(messages.contains(QStringLiteral("UUID collision detected!")));
    EXPECT_NE(loaded.rootData().getPrimitive("uuid"), root.getPrimitive("uuid"));

    DataContext target;
    const Object instance = loaded.instantiate(&target);
    ASSERT_TRUE(instance.isValid());
    EXPECT_EQ(instance.getPrimitive("tags"), Primitive(std::uint32_t(3)));
}

TEST_F(DataPresetTest, NewPresetSavesIntoAnHdf5FileAndLoadsBackEqual)
{
    QTemporaryDir folder;
    auto files = std::make_unique<FileSystemArchive>(QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(files->registerArchive());
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("eraser.wmpr")));
    {
        ResourcePreset preset(QStringLiteral("Eraser"), eraserTagged(3), nullptr);
        ASSERT_TRUE(preset.initialize() && loadedNow(preset));
        preset.saveToUrl(url);
        EXPECT_EQ(preset.storageUrl(), url) << "a saved preset moves to its file";
        EXPECT_EQ(preset.sourceUrl({}).toUrl().toString(), url.toString() + QStringLiteral("/preset.bin"));

        ResourcePreset loaded(QStringLiteral("Eraser"), url, nullptr, DataPreset::versionMarker());
        ASSERT_TRUE(loaded.initialize() && loadedNow(loaded));
        EXPECT_EQ(DataPreset::hashContent(loaded.rootData(), "preset"), DataPreset::hashContent(preset.rootData(), "preset"));
        EXPECT_EQ(loaded.version().size(), 45) << "computed from the stored preset.bin";
    }
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
}

TEST_F(DataPresetTest, DamagedPresetFilesFailToInitialiseWithAClearError)
{
    QTemporaryDir folder;
    const QString notHdf5 = folder.filePath(QStringLiteral("broken.wmpr"));
    {
        QFile file(notHdf5);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no preset file");
    }
    ResourcePreset broken(QStringLiteral("Broken"), QUrl::fromLocalFile(notHdf5), nullptr, "v");
    EXPECT_FALSE(broken.initialize());

    put(*memory, "bad.wmpr/preset.bin", storedPreset(3).left(20));
    put(*memory, "bad.wmpr/preset_2.bin", "\xdd\x2f\x7c\x1b garbage");
    MessageCapture messages;
    ResourcePreset truncated(QStringLiteral("Bad"), QUrl(QStringLiteral("memory:/lib/bad.wmpr")), nullptr, "v");
    EXPECT_FALSE(truncated.initialize());
    EXPECT_TRUE(messages.contains(QStringLiteral("Invalid preset"))) << messages.messages().join('\n').toStdString();
}

TEST_F(DataPresetTest, HostileTableOfContentsIsRefused)
{
    QList<QUrl> created;
    registerResourceKind(QStringLiteral("Zdk::ResourceImage"),
                         [&created](const QString&, const QUrl& entry, ResourceContext*, const QByteArray&) {
                             created.append(entry);
                             return Owner<AbstractResource>();
                         });

    const auto loadWithToc = [&](const QString& listed) {
        put(*memory, "toc.wmpr/preset.bin", storedPreset(3));
        QByteArray toc;
        {
            QDataStream stream(&toc, QIODevice::WriteOnly);
            QMap<QString, QSet<QString>> entries;
            entries[QStringLiteral("Zdk::ResourceImage")] = {listed};
            entries[QStringLiteral("Zdk::Unknown")] = {QStringLiteral("/x?version=89abcdef0123456789abcdef0123456789abcdef")};
            stream << entries;
        }
        put(*memory, "toc.wmpr/resources.toc", toc);
        created.clear();
        ResourcePreset preset(QStringLiteral("Toc"), QUrl(QStringLiteral("memory:/lib/toc.wmpr")), nullptr, "v");
        EXPECT_TRUE(preset.initialize());
        EXPECT_TRUE(loadedNow(preset)) << "the preset's own data still load";
        return !created.isEmpty();
    };

    EXPECT_TRUE(loadWithToc(QStringLiteral("/wood?version=0123456789abcdef0123456789abcdef01234567.image")));

    const char* hostile[] = {
        "../wood?version=abc",          "/a/../../wood?version=abc",       "resource://other/wood?version=abc",
        "file:///etc/passwd?version=a", "//elsewhere/wood?version=abc",    "/wood?version=../../../etc",
        "/wood?version=%2e%2e",         "/wood",                           "/wood?version=a/b",
        "/wood?version=a%2Fb",          "/%2e%2e/wood?version=abc",
        // Only the digest forms the program writes may name an entry.
        "/wood?version=0123abcd.png",   "/wood?version=ABCDEF0123456789ABCDEF0123456789ABCDEF01",
    };
    for (const char* url : hostile) {
        MessageCapture messages;
        EXPECT_FALSE(loadWithToc(QString::fromLatin1(url))) << url;
        EXPECT_TRUE(messages.contains(QStringLiteral("outside of it"))) << url;
    }

    // A damaged table is read as empty.
    put(*memory, "toc.wmpr/resources.toc", "\xff\xff\xff\xff damaged");
    ResourcePreset damaged(QStringLiteral("Toc"), QUrl(QStringLiteral("memory:/lib/toc.wmpr")), nullptr, "v");
    EXPECT_TRUE(damaged.initialize() && loadedNow(damaged));
    EXPECT_TRUE(damaged.embeddedResources().empty());
    registerResourceKind(QStringLiteral("Zdk::ResourceImage"), nullptr);
}

TEST_F(DataPresetTest, SetContentReplacesTheToolAndUpdatesTheVersion)
{
    ResourcePreset preset(QStringLiteral("Eraser"), eraserTagged(3), nullptr);
    ASSERT_TRUE(preset.initialize() && loadedNow(preset));
    const QByteArray version = preset.version();
    DataContext other;
    Object paint = other.createObject("DataActionPaint");
    preset.setContent(paint);
    EXPECT_EQ(preset.rootData().getObject("preset").typeName(), "DataActionPaint");
    EXPECT_NE(preset.version(), version);
    EXPECT_FALSE(preset.instantiate(nullptr).isNull());
}

} // namespace
