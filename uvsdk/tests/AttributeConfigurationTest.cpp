#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/config/Configurable.h"
#include "uvsdk/preprocess/Preprocess.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace utilities::config;

namespace {

// A packer-like leaf with one attribute of each type.
class Packer : public Configurable
{
public:
    explicit Packer(Configurable* parent = nullptr) : Configurable(parent)
    {
        addFloatAttribute(attributeAccessor(&Packer::padding));
        addUintAttribute(attributeAccessor(&Packer::rotations));
        addBoolAttribute(attributeAccessor(&Packer::postProcess));
    }
    Attribute<pack::PaddingRatioTraits> padding{0.002f};
    Attribute<pack::NbRotationsPerIslandTraits> rotations{4};
    Attribute<pack::EnablePostProcessStepTraits> postProcess{true};
};

// Configurable as a shared base, the way the library's strategies inherit it.
class SharedBasePartitioner : public virtual Configurable
{
public:
    SharedBasePartitioner()
        : first(this)
        , second(this)
    {
        addBoolAttribute(attributeAccessor(&SharedBasePartitioner::shareSubtiles));
        addUintAttribute(attributeAccessor(&SharedBasePartitioner::maxTiles));
    }
    Attribute<pack::EnableBaseTilesShareSubtileIndicesTraits> shareSubtiles{true};
    Attribute<pack::MaxNumberOfUVTilesTraits> maxTiles{4};
    Packer first;
    Packer second;
};

// Declares its attributes once for the class instead of per object.
class ClassLevel : public Configurable
{
public:
    ClassLevel() { registerClassAttributes(); }
    const AttributeAccessors<float>& classFloatAttributes() const override
    {
        static const AttributeAccessors<float> list = {attributeAccessor(&ClassLevel::lambda)};
        return list;
    }
    Attribute<parameterize::arap::LambdaTraits> lambda{1.0f};
};

class EmptyPreprocess final : public mesh::preprocess::EdgeWeights
{
public:
    std::ostream& print(std::ostream& stream) const override { return stream << "EmptyPreprocess<>"; }
    int32_t computeEdgeWeights(const mesh::SourceMesh&, float*) override { return 0; }
};

} // namespace

TEST(AttributeConfiguration, TypedSetAndGetReachOnlyTheMatchingType)
{
    Packer packer;
    EXPECT_TRUE(packer.setAttribute("nb-of-rotations", 8u));
    EXPECT_EQ(packer.rotations.value(), 8u);
    EXPECT_FALSE(packer.setAttribute("nb-of-rotations", 8.0f)) << "a float never reaches an unsigned attribute";
    EXPECT_EQ(packer.rotations.value(), 8u);

    EXPECT_TRUE(packer.setAttribute("padding-ratio", -0.5f)) << "values are stored unclamped";
    float padding = 0.0f;
    EXPECT_TRUE(packer.getAttribute("padding-ratio", &padding));
    EXPECT_EQ(padding, -0.5f);
    EXPECT_TRUE(packer.setAttribute("nb-of-rotations", 0u));
    EXPECT_EQ(packer.rotations.value(), 0u);

    bool postProcess = true;
    EXPECT_TRUE(packer.setAttribute("enable-post-process-step", false));
    EXPECT_TRUE(packer.getAttribute("enable-post-process-step", &postProcess));
    EXPECT_FALSE(postProcess);
}

TEST(AttributeConfiguration, UnknownOrMisspelledKeysChangeNothing)
{
    Packer packer;
    for (const char* key : {"Padding-Ratio", "padding_ratio", "padding-ratio ", "", "no-such-key"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(packer.setAttribute(key, 1.0f));
        float untouched = 7.0f;
        EXPECT_FALSE(packer.getAttribute(key, &untouched));
        EXPECT_EQ(untouched, 7.0f);
    }
    EXPECT_EQ(packer.padding.value(), 0.002f);

    Configurable bare;
    EXPECT_FALSE(bare.setAttribute("padding-ratio", 1.0f));
    EmptyPreprocess preprocess;
    EXPECT_FALSE(preprocess.setAttribute("padding-ratio", 1.0f));
    EXPECT_EQ(preprocess.parent(), nullptr);
}

TEST(AttributeConfiguration, OwnAttributesWinOverChildrenAndOneChildAnswers)
{
    SharedBasePartitioner partitioner;
    // The same key as the children's post-process flag, on the parent itself.
    EXPECT_TRUE(partitioner.setAttribute("enable-post-process-step", false));
    EXPECT_FALSE(partitioner.shareSubtiles.value());
    EXPECT_TRUE(partitioner.first.postProcess.value());
    EXPECT_TRUE(partitioner.second.postProcess.value());

    // Carried by both children, not by the parent: exactly one changes.
    EXPECT_TRUE(partitioner.setAttribute("padding-ratio", 0.25f));
    EXPECT_EQ((partitioner.first.padding.value() == 0.25f) + (partitioner.second.padding.value() == 0.25f), 1);

    partitioner.first.setParent(nullptr);
    partitioner.second.setParent(nullptr);
    EXPECT_FALSE(partitioner.setAttribute("nb-of-rotations", 2u)) << "detached children are out of reach";
    EXPECT_TRUE(partitioner.setAttribute("max-number-of-uv-tiles", 9u));
    EXPECT_EQ(partitioner.maxTiles.value(), 9u);
}

TEST(AttributeConfiguration, ChildLeavesItsParentWhenDestroyed)
{
    Configurable parent;
    {
        Packer child(&parent);
        EXPECT_EQ(parent.children().size(), 1u);
        EXPECT_TRUE(parent.setAttribute("padding-ratio", 0.5f));
    }
    EXPECT_TRUE(parent.children().empty());
    EXPECT_FALSE(parent.setAttribute("padding-ratio", 0.5f));
}

TEST(AttributeConfiguration, ClassLevelListsRegisterOnceOrTwiceAlike)
{
    ClassLevel object;
    EXPECT_EQ(object.floatAttributes().size(), 1u);
    object.registerClassAttributes();
    EXPECT_EQ(object.floatAttributes().size(), 2u);
    EXPECT_TRUE(object.setAttribute("hybrid-mode-lambda", 3.0f));
    EXPECT_EQ(object.lambda.value(), 3.0f);
}

TEST(AttributeConfiguration, KeysLabelsAndTextForm)
{
    Packer a;
    Packer b;
    EXPECT_EQ(&a.padding.key(), &b.padding.key()) << "one key string per attribute class";
    EXPECT_EQ(a.padding.label(), "Padding Ratio");
    EXPECT_EQ(a.rotations.label(), "Number of Rotations per Island");

    std::ostringstream text;
    text << a.padding << a.rotations << a.postProcess;
    EXPECT_EQ(text.str(), "Attribute{padding-ratio=0.002}Attribute{nb-of-rotations=4}"
                          "Attribute{enable-post-process-step=1}");
}
