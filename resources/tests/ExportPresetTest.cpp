// Export presets: files of older data versions upgraded when read, versions
// named after the content, saving, relocating and the usage they always have.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/encoding/DataValue.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/Struct.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/tests/ArchiveTestSupport.h"
#include "resources/exportpreset/DataExportPresetSerializer.h"
#include "resources/exportpreset/ExportPresetData.h"
#include "resources/exportpreset/ResourceExportPreset.h"
#include "zdkqt/QIODeviceStream.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <sstream>

using namespace Zdk;
using Zdk::ArchiveTesting::MessageCapture;

namespace {

std::string variantBytes(const QString& text)
{
    QByteArray raw;
    QDataStream stream(&raw, QIODevice::WriteOnly);
    stream << QVariant(text);
    return raw.toStdString();
}

QString variantText(const std::string& bytes)
{
    QByteArray raw = QByteArray::fromStdString(bytes);
    QDataStream stream(&raw, QIODevice::ReadOnly);
    QVariant value;
    stream >> value;
    return value.toString();
}

struct MapSpec
{
    const char* format;
    std::uint32_t bitdepth;
    std::uint32_t mapIdType;
    const char* mapId;
};

class ExportPresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerExportDataTypes();
        ASSERT_TRUE(archive->registerArchive());
        context = ResourcesManager_::instance().createContext(QStringLiteral("presets"), archive.get(), 0, nullptr);
    }
    void TearDown() override { ResourcesManager_::instance().destroyContext(context); }

    Object document(const MapSpec& spec, std::uint64_t uid = 0)
    {
        Object preset = data.createObject("DataExportPreset");
        Object map = data.createObject("DataExportMap");
        map.setPrimitive("uid", Primitive(uid));
        map.setPrimitive("path", Primitive(PaintData::ByteArray("$mesh_$textureSet_Normal")));
        map.setPrimitive("fileformat", Primitive(PaintData::ByteArray(spec.format)));
        map.setPrimitive("bitdepth", Primitive(PaintData::EnumBase{spec.bitdepth}));
        map.setPrimitive("dithering", Primitive(true));
        Struct channel = data.createStruct("DataExportChannel");
        channel.setPrimitive("mapIdType", Primitive(PaintData::EnumBase{spec.mapIdType}));
        channel.setPrimitive("mapId", Primitive(variantBytes(QString::fromLatin1(spec.mapId))));
        map.appendStruct("channels", channel);
        preset.appendObject("maps", map);
        return preset;
    }

    QUrl write(const QString& name, const Object& root, std::uint32_t dataVersion)
    {
        std::ostringstream bytes;
        DataExportPresetSerializer::instance().binaryEncode(bytes, DataValue(root), dataVersion);
        ArchiveDevice device(archive.get(), QUrl(name), QIODevice::WriteOnly);
        device->write(QByteArray::fromStdString(bytes.str()));
        device.close();
        return archive->entryUrl(QUrl(name));
    }

    Object firstMap(const ResourceExportPreset& preset, std::unique_ptr<DataContext>& holder)
    {
        holder = preset.cloneData();
        return holder->root().getObjectAt("maps", 0);
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> archive = std::make_unique<MemoryArchive>(QStringLiteral("presets"));
    ResourceContext* context = nullptr;
    DataContext data;
};

TEST_F(ExportPresetTest, OlderFilesAreUpgradedStepByStep)
{
    const struct
    {
        std::uint32_t dataVersion;
        MapSpec stored;
        const char* format;
        std::uint32_t bitdepth;
        const char* mapId;
        bool upgraded;
    } cases[] = {
        {1, {"exr", 2, 2, "Normal"}, "png", 0, "Normal_OpenGL", true},
        {1, {"exr", 2, 1, "Normal"}, "png", 0, "Normal", true},   // another kind of map
        {1, {"exr", 2, 2, "Height"}, "png", 0, "Height", true},
        {2, {"exr", 1, 2, "Normal"}, "png", 0, "Normal", true},   // formats reset, then depth 0 stays
        {3, {"exr", 2, 0, "x"}, "exr", 2, "x", true},
        {3, {"png", 2, 0, "x"}, "png", 3, "x", true},
        {3, {"EXR", 2, 0, "x"}, "EXR", 3, "x", true},
        {3, {"png", 1, 0, "x"}, "png", 1, "x", true},
        {4, {"exr", 2, 2, "Normal"}, "exr", 2, "Normal", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("p%1.wmxp").arg(index++);
        const QUrl url = write(name, document(c.stored), c.dataVersion);
        Owner<ResourceExportPreset> preset = ResourceExportPreset::create(name, url, context, {});
        ASSERT_TRUE(preset) << name.toStdString();
        std::unique_ptr<DataContext> holder;
        const Object map = firstMap(*preset, holder);
        EXPECT_EQ(map.getPrimitive("fileformat").asString(), c.format) << name.toStdString();
        EXPECT_EQ(map.getPrimitive("bitdepth").asEnum().value, c.bitdepth) << name.toStdString();
        EXPECT_EQ(variantText(map.getStructAt("channels", 0).getPrimitive("mapId").asString()), QString::fromLatin1(c.mapId))
            << name.toStdString();
        EXPECT_EQ(preset->isUpgraded(), c.upgraded) << name.toStdString();
        EXPECT_TRUE(preset->version().endsWith(".wmxp"));
    }
}

TEST_F(ExportPresetTest, UnreadableFilesLeaveNoResource)
{
    MessageCapture messages;
    const QUrl tooNew = write(QStringLiteral("new.wmxp"), document({"png", 0, 0, "x"}), 5);
    EXPECT_FALSE(ResourceExportPreset::create(QStringLiteral("new"), tooNew, context, {}));
    EXPECT_TRUE(messages.contains(QStringLiteral("Failed to load export preset 'new'")));

    ArchiveDevice device(archive.get(), QUrl(QStringLiteral("junk.wmxp")), QIODevice::WriteOnly);
    device->write("not a data document at all");
    device.close();
    EXPECT_FALSE(ResourceExportPreset::create(QStringLiteral("junk"), archive->entryUrl(QUrl(QStringLiteral("junk.wmxp"))),
                                              context, {}));
    EXPECT_FALSE(ResourceExportPreset::create(QStringLiteral("missing"),
                                              archive->entryUrl(QUrl(QStringLiteral("missing.wmxp"))), context, {}));
    EXPECT_TRUE(messages.contains(QStringLiteral("Invalid export preset.")));
}

TEST_F(ExportPresetTest, VersionFollowsTheContentAndIgnoresUids)
{
    ResourceExportPreset first(QStringLiteral("a"), document({"png", 0, 1, "x"}, 11), context);
    ResourceExportPreset second(QStringLiteral("b"), document({"png", 0, 1, "x"}, 99), context);
    ASSERT_TRUE(first.initialize());
    EXPECT_EQ(first.version(), second.version());
    EXPECT_NE(first.version(), ResourceExportPreset(QStringLiteral("c"), document({"tga", 0, 1, "x"}), context).version());

    Owner<ResourceExportPreset> owned(new ResourceExportPreset(QStringLiteral("d"), document({"png", 0, 1, "x"}), context));
    int updates = 0;
    QObject receiver;
    QObject::connect(&ResourcesManager_::instance(), &ResourcesManager_::resourceUpdated, &receiver, [&updates] { ++updates; });
    owned->setData(document({"png", 0, 1, "x"}, 5));
    EXPECT_EQ(updates, 0) << "the same content keeps its version";
    owned->setData(document({"exr", 0, 1, "x"}));
    EXPECT_EQ(updates, 1);

    ResourceExportPreset empty(QStringLiteral("e"), Object(), context);
    EXPECT_TRUE(empty.version().isEmpty());
    EXPECT_FALSE(empty.initialize());
}

TEST_F(ExportPresetTest, SavesAtTheCurrentVersionAndRelocationClearsTheUpgrade)
{
    const QUrl old = write(QStringLiteral("old.wmxp"), document({"png", 2, 0, "x"}), 3);
    Owner<ResourceExportPreset> preset = ResourceExportPreset::create(QStringLiteral("old"), old, context, {});
    ASSERT_TRUE(preset && preset->isUpgraded());
    const FileUrl destination(archive->entryUrl(QUrl(QStringLiteral("saved.wmxp"))), nullptr);
    EXPECT_THROW(preset->relocate(destination), relocate_resource_error) << "nothing there yet";
    EXPECT_TRUE(preset->isUpgraded());
    preset->moveTo(destination);
    EXPECT_FALSE(preset->isUpgraded());
    EXPECT_EQ(preset->fileUrl().resolvedUrl(), destination.resolvedUrl());

    Owner<ResourceExportPreset> reread =
        ResourceExportPreset::create(QStringLiteral("saved"), destination.resolvedUrl(), context, {});
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->isUpgraded()) << "written at data version 4";
    EXPECT_EQ(reread->version(), preset->version());

    EXPECT_EQ(preset->usages(), AbstractResource::Usages(AbstractResource::PRESET_EXPORT));
    EXPECT_FALSE(preset->setUsage(AbstractResource::PRESET_EXPORT));
    EXPECT_EQ(preset->metaData(MetaDataKeys::Usage).toInt(), 0x4000);

    MessageCapture messages;
    archive->setAccessMode(ArchiveAccessMode::ReadOnly);
    EXPECT_THROW(preset->saveAs(FileUrl(archive->entryUrl(QUrl(QStringLiteral("ro.wmxp"))), nullptr)), save_resource_error);
    EXPECT_TRUE(messages.contains(QStringLiteral("Failed to save export preset.")));
}

} // namespace
