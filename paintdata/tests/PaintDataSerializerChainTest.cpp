// The paint-data chain end to end: a version-0 document goes through every
// step and becomes live data of the current schema; the chain runs by
// version, skips what a current document does not need, and gives the same
// tree every time.
#include "EncodingTestSupport.h"

#include "paintdata/DataException.h"
#include "paintdata/encoding/DocumentTranslation.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/serializer/PaintDataSchemaV0.h"
#include "paintdata/serializer/PaintDataSerializer.h"


using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintData::Testing;

namespace {

// A node of a version-0 type with every member of its version-0 layout.
DynamicValue v0(const char* typeName)
{
    DynamicValue node = paintDataSchemaV0().at(typeName);
    node.setTypeName(typeName);
    return node;
}

DynamicValue withItems(const char* stackType, std::initializer_list<DynamicValue> items)
{
    DynamicValue stack = v0(stackType);
    for (const DynamicValue& item : items)
        stack.member("items").append(item);
    return stack;
}

DynamicValue channel(std::uint32_t type)
{
    DynamicValue node = v0("DataChannel");
    node.member("type") = EnumBase{type};
    return node;
}

// A version-0 document that holds every kind of layer, action, source,
// brush, stroke and selection of that version.
DynamicValue versionZeroDocument()
{
    DynamicValue emitter = v0("DataEmitterStroke");
    emitter.member("pressure2Size") = 0.3f;
    DynamicValue brush = v0("DataBrush");
    brush.member("stampsEmitter") = emitter;

    DynamicValue stroke = v0("DataStroke");
    stroke.member("points").append(v0("DataStrokeKey"));

    DynamicValue paint = v0("DataActionPaint");
    paint.member("brush") = brush;
    paint.member("strokes").append(stroke);
    DynamicValue uniform = v0("DataSourceUniform");
    paint.member("sourceColor").append(uniform);

    DynamicValue procedural = v0("DataProcedural");
    DynamicValue proceduralSource = v0("DataSourceProcedural");
    proceduralSource.member("procedural") = procedural;
    DynamicValue fill = v0("DataActionFill");
    fill.member("matrix") = Matrix3{{2, 0, 0, 0, 2, 0, 0, 0, 1}};
    fill.member("sources").append(proceduralSource);

    DynamicValue eraser = v0("DataActionEraser");
    eraser.member("brush") = v0("DataBrush");

    DynamicValue colorLayer = v0("DataLayerColor");
    colorLayer.member("actions") = withItems("DataStackActions", {fill, paint, eraser, v0("DataActionFilterLevels")});

    DynamicValue stencil = v0("DataActionStencil");
    stencil.member("brush") = v0("DataBrush");
    DynamicValue innerLayer = v0("DataLayerColor");
    innerLayer.member("actions") = withItems("DataStackActions", {stencil});
    DynamicValue group = v0("DataLayerGroup");
    group.member("subStack") = withItems("DataStackLayers", {innerLayer});

    DynamicValue bitmapItem = v0("DataActionFillBitmap");
    DynamicValue bitmap = v0("DataBitmap");
    bitmap.member("urlToBitmapRes") = ByteArray("resource://project/wood?version=1");
    bitmapItem.member("bitmap") = bitmap;
    DynamicValue bitmapLayer = v0("DataLayerColor");
    bitmapLayer.member("actions") = withItems("DataStackActions", {bitmapItem});

    DynamicValue selection = v0("DataSelectionNode");
    selection.member("uid") = std::uint64_t(40);
    selection.member("actions") = withItems("DataStackActions", {v0("DataActionFilterLevels")});

    DynamicValue document = v0("DataDocument");
    document.member("channels").append(channel(0x1));
    document.member("channels").append(channel(0x400000));
    document.member("channels").append(channel(0x4000));
    document.member("resolutionLog2") = Int2{11, 11};
    document.member("selections").append(selection);
    document.member("stack") = withItems("DataStackLayers", {colorLayer, group, v0("DataLayerEffect"), bitmapLayer});
    return document;
}

class PaintDataSerializerChainTest : public GlobalRegistryTest
{
};

TEST_F(PaintDataSerializerChainTest, EveryVersionHasItsOwnRegisteredStep)
{
    const PaintDataSerializer& serializer = PaintDataSerializer::instance();
    EXPECT_EQ(serializer.currentVersion(), 78u);
    ASSERT_EQ(serializer.updaters().size(), 78u);
    for (std::uint32_t version = 0; version < 78; ++version) {
        const IDataUpdater* step = serializer.updaterFor(version);
        ASSERT_NE(step, nullptr) << version;
        EXPECT_EQ(step->sourceVersion(), version);
    }
}

TEST_F(PaintDataSerializerChainTest, VersionZeroDocumentBecomesLiveDataOfTheCurrentSchema)
{
    DynamicValue tree = versionZeroDocument();
    ASSERT_TRUE(PaintDataSerializer::instance().applyUpdaters(tree, 0, nullptr));

    // The old document is the first material now, its layers in the material stack.
    const DynamicValue& material = tree.at("materials").element(0);
    EXPECT_EQ(material.typeName(), "DataMaterial");
    const DynamicValue& layers = material.at("stacks").element(0).at("stack").at("items");
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_TRUE(layers.element(2).isEmpty()) << "the effect layer is gone, its slot left empty";
    const DynamicValue& fill = layers.element(0).at("actions").at("items").element(0);
    EXPECT_EQ(fill.typeName(), "DataActionFill") << "a leading fill stays out of the action group";
    EXPECT_EQ(fill.at("uvTransformation").at("scaleFactors"), DynamicValue(Float2{2, 2}));
    EXPECT_EQ(fill.at("dddGrid").typeName(), "DataGridDeformation");

    try {
        TranslatedDocument document = translateDocument(tree);
        ASSERT_TRUE(document.context);
        EXPECT_EQ(document.value.object()->typeName(), "DataDocument");
    } catch (const DataException& error) {
        FAIL() << error.what();
    }
}

TEST_F(PaintDataSerializerChainTest, UpgradingTheSameDocumentTwiceGivesTheSameTree)
{
    DynamicValue first = versionZeroDocument();
    DynamicValue second = versionZeroDocument();
    PaintDataSerializer::instance().applyUpdaters(first, 0, nullptr);
    PaintDataSerializer::instance().applyUpdaters(second, 0, nullptr);
    EXPECT_EQ(first, second);
}

TEST_F(PaintDataSerializerChainTest, CurrentDocumentsRunNoStepAndNewerOnesAreRefused)
{
    DynamicValue tree = versionZeroDocument();
    const DynamicValue stored = tree;
    EXPECT_FALSE(PaintDataSerializer::instance().applyUpdaters(tree, 78, nullptr));
    EXPECT_EQ(tree, stored);
    EXPECT_THROW(PaintDataSerializer::instance().applyUpdaters(tree, 79, nullptr), DataDecodeTooRecent);
    EXPECT_EQ(tree, stored);

    // Version 77 runs the last step only: strokes get a label, nothing else changes.
    DynamicValue stroke;
    stroke.setTypeName("DataStroke");
    DynamicValue layer;
    layer.setTypeName("DataLayerColor");
    DynamicValue root = DynamicValue::newArray();
    root.append(stroke);
    root.append(layer);
    EXPECT_TRUE(PaintDataSerializer::instance().applyUpdaters(root, 77, nullptr));
    EXPECT_EQ(root.element(0).at("label"), DynamicValue(ByteArray()));
    EXPECT_EQ(root.element(1).size(), 0u);
}

} // namespace
