// Camera, shader and tessellation settings data and the default camera settings.

#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/settings/SettingsData.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace Zdk::Testing {
namespace {

class SettingsDataTest : public ModelTest
{
protected:
    static void SetUpTestSuite()
    {
        ModelTest::SetUpTestSuite();
        registerSettingsDataClasses(*DataTypeRegistry::instance());
    }
};

TEST_F(SettingsDataTest, NewInstancesHoldTheirDefaults)
{
    const CameraTransformationData camera;
    EXPECT_EQ(camera.rotation, (PaintData::Float4{0, 0, 0, 1}));
    EXPECT_EQ(camera.position, PaintData::Float3{});
    EXPECT_EQ(camera.filmSize, (PaintData::Float2{20.7264f, 15.5448f}));
    EXPECT_EQ(camera.focusDistance, 2.5f);
    EXPECT_EQ(camera.orthographicHeight, 1.0f);
    EXPECT_NEAR(camera.focalLength, 16.668f, 1e-3f);

    const DisplacementTessellationData tessellation;
    EXPECT_EQ(tessellation.subdiv_count, 1.0f);
    EXPECT_EQ(tessellation.max_length, 64.0f);
    EXPECT_TRUE(tessellation.enable);
    EXPECT_EQ(DataTypeRegistry::instance()->findType("DisplacementTessellationData")->memberType("subdiv_count")->kind(),
              DataType_Float);
}

TEST_F(SettingsDataTest, CopiesKeepTheUid)
{
    CameraTransformationData camera;
    camera.uid = 77;
    camera.label = "c";
    const std::unique_ptr<CameraTransformationData> copy(camera.clone());
    EXPECT_EQ(copy->uid, 77u);
    CameraTransformationData target;
    target.copyFrom(camera);
    EXPECT_EQ(target.uid, 77u);
    EXPECT_EQ(target.label, "c");
}

TEST_F(SettingsDataTest, DefaultCameraSettingsSelectTheirDefaultCamera)
{
    const auto context = createDefaultCameraSettings();
    const Object root = context->root();
    ASSERT_TRUE(root.isValid());
    const Object camera = root.getObject("defaultCamera");
    EXPECT_EQ(root.getObject("selectedCamera"), camera);
    EXPECT_EQ(camera.getPrimitive("label").asString(), "Default camera");
    EXPECT_EQ(camera.getPrimitive("position").asFloat3(), (PaintData::Float3{0, 0, 2}));
    EXPECT_EQ(root.arraySize("sceneCameras"), 0);
    EXPECT_NE(camera.uid(), 0u);

    const Object shader = context->createObject("ShaderData");
    EXPECT_TRUE(shader.memberHasFlags("shaderUrl", FieldFlag_ResourceUrl));
    EXPECT_FALSE(shader.memberHasFlags("name", FieldFlag_ResourceUrl));
}

} // namespace
} // namespace Zdk::Testing
