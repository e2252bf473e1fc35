// Layer presets: the layers-library chain and its hook on the stored group's
// paint-data version, the geometry-mask reset of a new preset's layers, the
// fixed "smartmaterial" usage, the label of an applied copy, and a stored
// older preset loaded, upgraded and saved back at the current versions.
#include "ArchiveTestSupport.h"
#include "EncodingTestSupport.h"

#include "paintdata/DataException.h"
#include "paintdata/DataLayers.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/encoding/DataDocumentDecoder.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/preset/ResourceLayersPreset.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <QTemporaryDir>

#include <set>
#include <sstream>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintDataUpgrade;
using namespace Zdk::PaintData::Testing;

namespace {

bool loadedNow(AbstractResource& resource)
{
    QWriteLocker locker(resource.contentLock());
    resource.load();
    return resource.isLoaded();
}

// A layer whose geometry mask is set up as a document would have it.
Object maskedLayer(DataContext& context, const char* type, const char* label)
{
    Object layer = context.createObject(type);
    layer.setPrimitive("label", Primitive(ByteArray(label)));
    layer.setPrimitive("geometryMaskType", Primitive(EnumBase{1}));
    layer.setPrimitive("enabledGeometryMask", Primitive(false));
    layer.setPrimitive("enabledUVTileDefault", Primitive(false));
    layer.appendStruct("enabledUVTileList", context.createStruct("DataInt2Box"));
    layer.setPrimitive("enabledMeshDefault", Primitive(false));
    layer.appendStruct("enabledMeshList", context.createStruct("DataByteArrayBox"));
    return layer;
}

Object groupOf(DataContext& context, const char* label, std::initializer_list<Object> children)
{
    Object group = maskedLayer(context, "DataLayerGroup", label);
    Object stack = context.createObject("DataStackLayers");
    for (const Object& child : children)
        stack.appendObject("items", child);
    group.setObject("subStack", stack);
    return group;
}

// Every layer of the tree, by label, in depth-first order.
void collectLayers(const Object& layer, std::vector<Object>& layers)
{
    layers.push_back(layer);
    const Object stack = layer.typeName() == "DataLayerGroup" ? layer.getObject("subStack") : Object();
    if (stack.isNull())
        return;
    for (int i = 0; i < stack.arraySize("items"); ++i)
        collectLayers(stack.getObjectAt("items", i), layers);
}

bool hasMaskOfADocument(const Object& layer)
{
    return layer.getPrimitive("geometryMaskType") != Primitive(EnumBase{0}) ||
           layer.getPrimitive("enabledGeometryMask") != Primitive(true) ||
           layer.getPrimitive("enabledUVTileDefault") != Primitive(true) || layer.arraySize("enabledUVTileList") != 0 ||
           layer.getPrimitive("enabledMeshDefault") != Primitive(true) || layer.arraySize("enabledMeshList") != 0;
}

class LayersPresetTest : public GlobalRegistryTest
{
protected:
    void SetUp() override { ASSERT_TRUE(memory->registerArchive()); }

    static DynamicValue storedTree(DynamicValue dataVersion)
    {
        DynamicValue root = makeNode("DataLayersPreset", {{"layerGroup", makeNode("DataLayerGroup")}});
        if (!dataVersion.isEmpty())
            root.member("preset_dataversion") = dataVersion;
        return root;
    }

    // A stored preset whose group holds one colour layer labelled "paint".
    static std::string encodedPreset(std::uint32_t layersVersion, std::uint32_t paintDataVersion)
    {
        DataContext context;
        Object root = context.createObject("DataLayersPreset");
        root.setObject("layerGroup", groupOf(context, "group", {context.createObject("DataLayerColor")}));
        root.setPrimitive("preset_dataversion", Primitive(paintDataVersion));
        context.setRoot(root);
        std::stringstream stream;
        DataLayersLibrarySerializer::instance().binaryEncode(stream, DataValue(root), layersVersion);
        return stream.str();
    }

    void put(const char* entry, const std::string& bytes)
    {
        ArchiveDevice device(memory.get(), QUrl(QString::fromLatin1(entry)), QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen()) << entry;
        device->write(bytes.data(), qint64(bytes.size()));
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> memory = std::make_unique<MemoryArchive>(QStringLiteral("lib"));
};

TEST_F(LayersPresetTest, ChainAcceptsEveryOlderVersionAndRefusesNewerOnes)
{
    const DataLayersLibrarySerializer& serializer = DataLayersLibrarySerializer::instance();
    EXPECT_EQ(serializer.currentVersion(), 43u);
    std::set<std::uint32_t> sources;
    for (const IDataUpdater* step : serializer.updaters())
        sources.insert(step->sourceVersion());
    EXPECT_EQ(serializer.updaters().size(), 43u);
    EXPECT_EQ(sources.size(), 43u);
    EXPECT_EQ(*sources.rbegin(), 42u);

    struct Case
    {
        std::uint32_t layersVersion;
        bool needsUpgrade;
        bool upgraded;
    };
    for (const Case& c : {Case{43, false, false}, Case{42, true, true}, Case{12, true, true}, Case{0, true, true}}) {
        std::stringstream stream(encodedPreset(c.layersVersion, 78));
        EXPECT_EQ(serializer.needsUpgrade(stream), c.needsUpgrade) << c.layersVersion;
        DecodeResult decoded = serializer.binaryDecode(stream);
        ASSERT_TRUE(decoded) << c.layersVersion;
        EXPECT_EQ(decoded->upgraded, c.upgraded) << c.layersVersion;
        EXPECT_EQ(decoded->context->root().getObject("layerGroup").getPrimitive("label"), Primitive(ByteArray("group")));
    }

    std::stringstream newer(encodedPreset(44, 78));
    EXPECT_THROW(serializer.binaryDecode(newer), DataDecodeTooRecent);
    std::stringstream tooRecentGroup(encodedPreset(43, 79));
    try {
        serializer.binaryDecode(tooRecentGroup);
        FAIL() << "a group newer than the program is refused";
    } catch (const DataException& error) {
        EXPECT_STREQ(error.what(), "Smart material data too recent for this software version");
    }
}

TEST_F(LayersPresetTest, HookBringsTheStoredGroupToTheCurrentPaintDataVersion)
{
    // Paint data 70 gave groups an action stack: a group stored before it gets one.
    struct Case
    {
        const char* stored;
        DynamicValue dataVersion;
        bool changed;
        bool getsActionStack;
    };
    const Case cases[] = {
        {"current", bits32(78), false, false},
        {"before groups had actions", bits32(60), true, true},
        {"missing, read as 0", DynamicValue(), true, true},
        {"not unsigned 32-bit, read as 0", DynamicValue(std::int32_t(78)), true, true},
    };
    for (const Case& c : cases) {
        DynamicValue root = storedTree(c.dataVersion);
        EXPECT_EQ(upgradeLayersPresetPaintData(root), c.changed) << c.stored;
        EXPECT_EQ(root.member("preset_dataversion"), bits32(78)) << c.stored;
        const DynamicValue& group = root.member("layerGroup");
        EXPECT_EQ(group.hasMember("actions") && hasTypeName(group.at("actions"), "DataStackActions"), c.getsActionStack)
            << c.stored;
    }

    DynamicValue newer = storedTree(bits32(79));
    const DynamicValue before = newer;
    EXPECT_THROW(upgradeLayersPresetPaintData(newer), DataException);
    EXPECT_EQ(newer, before) << "nothing changes before the refusal";
}

TEST_F(LayersPresetTest, NewPresetResetsGeometryMasksOfEveryLayerAndLeavesTheDocumentAlone)
{
    DataContext document;
    Object nested = groupOf(document, "nested", {maskedLayer(document, "DataLayerColor", "deep")});
    Object group = groupOf(document, "top",
                           {maskedLayer(document, "DataLayerPaintBase", "paint"),
                            maskedLayer(document, "DataLayerColor", "fill"),
                            maskedLayer(document, "DataLayerInstance", "instance"), nested});
    document.setRoot(group);

    ResourceLayersPreset preset(QStringLiteral("lib/Rust"), group, nullptr);
    ASSERT_TRUE(preset.initialize() && loadedNow(preset));
    const Object root = preset.rootData();
    EXPECT_EQ(root.getPrimitive("preset_dataversion"), Primitive(std::uint32_t(78)));
    EXPECT_EQ(root.getPrimitive("uuid").asString().size(), 36u);
    EXPECT_TRUE(preset.version().endsWith(".wmsm"));
    EXPECT_EQ(preset.version().size(), 45);

    std::vector<Object> stored;
    collectLayers(root.getObject("layerGroup"), stored);
    std::vector<Object> original;
    collectLayers(group, original);
    ASSERT_EQ(stored.size(), 6u);
    ASSERT_EQ(original.size(), 6u);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_FALSE(hasMaskOfADocument(stored[i])) << stored[i].typeName();
        EXPECT_EQ(stored[i].getPrimitive("label"), original[i].getPrimitive("label"));
        EXPECT_TRUE(hasMaskOfADocument(original[i])) << "the document keeps its masks";
    }

    // Only layers are reset, and nothing happens without an object.
    DataContext other;
    Object notALayer = other.createObject("DataStackLayers");
    ResourceLayersPreset::resetGeometryMasks(notALayer);
    ResourceLayersPreset::resetGeometryMasks(Object());
    Object lone = maskedLayer(other, "DataLayerGroup", "lone");
    ResourceLayersPreset::resetGeometryMasks(lone);
    EXPECT_FALSE(hasMaskOfADocument(lone)) << "a group without a stack is reset itself";

    ResourceLayersPreset fromInstance(QStringLiteral("Bad"), maskedLayer(document, "DataLayerInstance", "x"), nullptr);
    EXPECT_FALSE(fromInstance.initialize()) << "only a group makes a layer preset";
}

TEST_F(LayersPresetTest, UsageIsAlwaysSmartMaterialAndAnAppliedCopyIsLabelled)
{
    DataContext document;
    const Object group = groupOf(document, "top", {});
    for (const auto& [name, label] : {std::pair{"Library/Metals/Rust", "Rust"}, std::pair{"Rust", "Rust"}}) {
        ResourceLayersPreset preset(QString::fromLatin1(name), group, nullptr);
        ASSERT_TRUE(preset.initialize() && loadedNow(preset));
        EXPECT_EQ(preset.supportedUsages(), AbstractResource::Usages(AbstractResource::PRESET_LAYERS));
        EXPECT_TRUE(preset.hasOwnMetaData(MetaDataKeys::Usage));
        EXPECT_FALSE(preset.hasOwnMetaData(ResourceMetaData::Key(QStringLiteral("Resource_Usage"), 0)));
        EXPECT_EQ(preset.metaData(MetaDataKeys::Usage), QVariant(0x10000));
        EXPECT_FALSE(preset.ownMetaData(MetaDataKeys::Favorite).isValid());

        DataContext target;
        const Object copy = preset.instantiate(&target);
        ASSERT_TRUE(copy.isValid()) << name;
        EXPECT_EQ(copy.getPrimitive("label"), Primitive(ByteArray(label))) << name;
        EXPECT_EQ(group.getPrimitive("label"), Primitive(ByteArray("top"))) << "the preset's own group keeps its label";
    }
}

TEST_F(LayersPresetTest, OlderStoredPresetLoadsUpgradedAndSavesAtTheCurrentVersions)
{
    put("old.wmsm/preset.bin", encodedPreset(20, 60));
    ResourceLayersPreset old(QStringLiteral("Old"), QUrl(QStringLiteral("memory:/lib/old.wmsm")), nullptr,
                             DataPreset::versionMarker());
    ASSERT_TRUE(old.initialize() && loadedNow(old));
    EXPECT_TRUE(old.wasUpgraded());
    EXPECT_EQ(old.rootData().getPrimitive("preset_dataversion"), Primitive(std::uint32_t(78)));
    EXPECT_EQ(old.rootData().getObject("layerGroup").getObject("actions").typeName(), "DataStackActions");
    EXPECT_EQ(old.version().size(), 45) << "the digest of the stored entry";

    QTemporaryDir folder;
    auto files = std::make_unique<FileSystemArchive>(QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(files->registerArchive());
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("saved.wmsm")));
    old.saveToUrl(file);
    ResourceLayersPreset saved(QStringLiteral("Saved"), file, nullptr, "v");
    ASSERT_TRUE(saved.initialize() && loadedNow(saved));
    EXPECT_FALSE(saved.wasUpgraded()) << "written at layers version 43 with paint data 78";
    EXPECT_EQ(DataPreset::hashContent(saved.rootData(), "layerGroup"), DataPreset::hashContent(old.rootData(), "layerGroup"));

    // A stored group newer than the program makes the preset unreadable.
    put("future.wmsm/preset.bin", encodedPreset(43, 79));
    ArchiveTesting::MessageCapture messages;
    ResourceLayersPreset future(QStringLiteral("Future"), QUrl(QStringLiteral("memory:/lib/future.wmsm")), nullptr, "v");
    EXPECT_FALSE(future.initialize());
    EXPECT_TRUE(messages.contains(QStringLiteral("Invalid preset")));
}

} // namespace
