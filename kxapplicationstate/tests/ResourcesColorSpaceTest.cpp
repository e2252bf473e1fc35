// Colour spaces of paint sources and procedural tweaks, decided from the
// placement of the value in the paint document, the graph's tags and the
// user's overrides.
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/resources/PaintSourceColorSpace.h"
#include "kxapplicationstate/seams/MaterialGraphs.h"
#include "paintdata/DataActions.h"
#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataSources.h"
#include "paintdata/DataTweaks.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/model/DataContext.h"

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using namespace PaintData;

template<class T>
T* raw(const Object& object)
{
    return dynamic_cast<T*>(object.rawData());
}

class FixedEngine : public IColorManagementEngine
{
public:
    QString currentColorSpaceName() const override { return QStringLiteral("ACEScg"); }
};

class ObjectTarget : public EditionTarget
{
public:
    explicit ObjectTarget(Object object) : m_object(std::move(object)) {}
    Object editedObject() const override { return m_object; }

private:
    Object m_object;
};

class ResourcesColorSpaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
    }
    static void TearDownTestSuite()
    {
        KxAppState_::destroyInstance();
        DataTypeRegistry::destroy();
    }
    void TearDown() override { setMaterialGraphLookup(nullptr); }

    Object create(std::string_view type) { return data.createObject(type); }

    // A colour layer with one paint action in its stack.
    Object paintAction()
    {
        Object layer = create("DataLayerColor");
        Object stack = create("DataStackActions");
        Object action = create("DataActionPaint");
        layer.setObject("actions", stack);
        stack.appendObject("items", action);
        layers.push_back(layer);
        return action;
    }

    Object colourSource(std::uint64_t channels = DataChannelType_BaseColor)
    {
        Object source = create("DataSourceUniform");
        raw<DataSourceBase>(source)->channelTypes = channels;
        return source;
    }

    // A procedural source inside a paint action, its procedural and one tweak.
    Object proceduralTweak(Object* source = nullptr)
    {
        Object action = paintAction();
        Object procedural = create("DataProcedural");
        raw<DataProcedural>(procedural)->urlToVrlRes = "/graphs/wood?version=1";
        Object sourceProcedural = create("DataSourceProcedural");
        raw<DataSourceBase>(sourceProcedural)->channelTypes = DataChannelType_BaseColor;
        sourceProcedural.setObject("procedural", procedural);
        action.appendObject("sourceColor", sourceProcedural);
        Object tweak = create("DataTweakFloat3");
        raw<DataTweakBase>(tweak)->identifier = "tint";
        procedural.appendObject("tweaks", tweak);
        if (source)
            *source = sourceProcedural;
        return tweak;
    }

    void installGraph(const QString& userTag, QStringList guiChannels = {}, bool image = false)
    {
        setMaterialGraphLookup([=](const FileUrl& url) -> std::optional<MaterialGraphDescription> {
            if (url.path() != QLatin1String("graphs/wood"))
                return std::nullopt;
            return MaterialGraphDescription{{MaterialGraphInput{QStringLiteral("tint"), userTag, guiChannels, image}}};
        });
    }

    DataContext data;
    std::vector<Object> layers;
    FixedEngine engine;
    ColorSpaceContext legacy{&engine, {}};
    ColorSpaceContext ocio{&engine, {ColorWorkflow::OpenColorIO, QStringLiteral("Raw data"), QStringLiteral("sRGB - Texture")}};
};

TEST_F(ResourcesColorSpaceTest, BrushMaskSourcesAreNeverColourManaged)
{
    Object action = paintAction();
    Object colour = colourSource();
    Object stencil = colourSource();
    Object transparent = colourSource();
    action.appendObject("sourceColor", colour);
    action.setObject("sourceStencil", stencil);
    action.appendObject("sourceTransparent", transparent);

    EXPECT_TRUE(sourceNeedsColorManagement(legacy, colour));
    EXPECT_FALSE(sourceNeedsColorManagement(legacy, stencil));
    EXPECT_FALSE(sourceNeedsColorManagement(legacy, transparent));
    EXPECT_EQ(tweakColorSpace(legacy, nullptr, colour), ColorSpaceChoice(1));
    EXPECT_EQ(tweakColorSpace(legacy, nullptr, stencil), ColorSpaceChoice(3));
    EXPECT_EQ(tweakColorSpace(ocio, nullptr, colour), ColorSpaceChoice(QStringLiteral("ACEScg")));
}

TEST_F(ResourcesColorSpaceTest, MaskActionsAndSelectionsAreNotUnderALayer)
{
    Object layer = create("DataLayerColor");
    Object mask = create("DataStackActions");
    Object maskAction = create("DataActionPaint");
    layer.setObject("maskActions", mask);
    mask.appendObject("items", maskAction);
    Object node = create("DataSelectionNode");
    Object nodeStack = create("DataStackActions");
    Object nodeAction = create("DataActionPaint");
    node.setObject("actions", nodeStack);
    nodeStack.appendObject("items", nodeAction);

    EXPECT_EQ(isUnderLayer(maskAction), 0);
    EXPECT_EQ(isUnderLayer(nodeAction), 0);
    EXPECT_EQ(isUnderLayer(paintAction()), 1);
    Object masked = colourSource();
    maskAction.appendObject("sourceColor", masked);
    EXPECT_FALSE(sourceNeedsColorManagement(legacy, masked));
}

TEST_F(ResourcesColorSpaceTest, EditedActionLeadsToItsEditedObjectOnlyOnce)
{
    Object action = paintAction();
    Object source = colourSource();
    action.appendObject("sourceColor", source);
    KxAppState_& state = *KxAppState_::instance();
    state.setEditedAction(action);
    state.setEditionTargetKeepingAction(std::make_unique<ObjectTarget>(source));
    ASSERT_EQ(state.editedAction(), action);
    // The edited object lies below the action: walking up from it meets the
    // action again and must go on to the layer instead of jumping back.
    EXPECT_EQ(isUnderLayer(source), 1);
    state.setEditionTarget(std::make_unique<EmptyEditionTarget>());
    state.setEditedAction(Object());
}

TEST_F(ResourcesColorSpaceTest, InputWithoutProfileTakesItsChannelKind)
{
    const struct
    {
        std::uint64_t channel;
        int kind;
    } cases[] = {
        {DataChannelType_Normal, 4},
        {DataChannelType_Height, 3},
        {DataChannelType_BaseColor, 1},
        {DataChannelType_Roughness, 2},
        {0, 2},
    };
    for (const auto& entry : cases) {
        Object inputs = create("DataProceduralInputsSource");
        raw<DataProceduralInputsSource>(inputs)->input.channelType = DataChannelType(entry.channel);
        EXPECT_EQ(inputsSourceColorSpaceInfo(legacy, inputs), std::make_pair(entry.channel != 0, entry.kind))
            << entry.channel;
    }
}

TEST_F(ResourcesColorSpaceTest, TweakOfAMissingGraphFallsBackToItsSource)
{
    Object source;
    const Object tweak = proceduralTweak(&source);
    EXPECT_EQ(tweakColorSpace(legacy, nullptr, tweak), ColorSpaceChoice(2));
    EXPECT_EQ(tweakColorSpace(ocio, nullptr, tweak), ColorSpaceChoice(QStringLiteral("Raw data")));

    raw<DataSourceBase>(source)->channelTypes = DataChannelType_Roughness;
    EXPECT_EQ(tweakColorSpace(legacy, nullptr, tweak), ColorSpaceChoice(3));
}

TEST_F(ResourcesColorSpaceTest, GraphTagDecidesTheTweak)
{
    const Object tweak = proceduralTweak();
    Object procedural = tweak.parent();

    installGraph(QStringLiteral("group=a; ColorSpace =  Linear Rec.709 ;other=x"));
    const InputColorSpace read = proceduralInputColorSpace(ocio, procedural, QStringLiteral("tint"));
    EXPECT_EQ(read, (InputColorSpace{QStringLiteral("Linear Rec.709"), 1}));
    EXPECT_EQ(tweakColorSpace(ocio, nullptr, tweak), ColorSpaceChoice(QStringLiteral("Linear Rec.709")));
    EXPECT_EQ(proceduralInputColorSpace(ocio, procedural, QStringLiteral("Tint")), (InputColorSpace{0, 0}))
        << "identifiers match exactly";

    installGraph(QStringLiteral("colorspace=raw"));
    EXPECT_EQ(tweakColorSpace(ocio, nullptr, tweak), ColorSpaceChoice(ColorSpaceRaw));
    installGraph(QStringLiteral("colorspace=srgb"));
    EXPECT_EQ(tweakColorSpace(ocio, nullptr, tweak), ColorSpaceChoice(QStringLiteral("sRGB - Texture")));
    EXPECT_EQ(tweakColorSpace(legacy, nullptr, tweak), ColorSpaceChoice(ColorSpaceSrgb));

    installGraph(QStringLiteral("colorspace=srgb"), {QStringLiteral("meshNormalWS")}, true);
    EXPECT_EQ(proceduralInputColorSpace(ocio, procedural, QStringLiteral("tint")), (InputColorSpace{3, 2}));
}

} // namespace
} // namespace Zdk
