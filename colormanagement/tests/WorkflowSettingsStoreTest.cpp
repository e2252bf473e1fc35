#include "colormanagement/WorkflowSettingsStore.h"

#include "colormanagement/WorkflowDefaults.h"
#include "testing/IsolatedHome.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using namespace ColorManagementController;

class WorkflowSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.clear();
        store.beginGroup(QStringLiteral("new_project/cm_config"));
    }
    QSettings store;
};

TEST_F(WorkflowSettingsStoreTest, EachWorkflowReadsBackAsWritten)
{
    OCIOSettings ocio;
    ocio.colorSpaceBitmapFloat = QStringLiteral("Linear");
    ocio.colorConfigFilepath = QStringLiteral("/studio/config.ocio");
    ocio.autoDetectMethod = 0;
    ocio.colorSpaceStandardSRGB = QStringLiteral("sRGB");
    ZubSettings zub = defaultZubSettings();
    zub.workingColorSpace = zubWorkingColorSpaces().value(2);
    zub.renderingIntent = 3;
    zub.useEmbeddedICC = false;
    for (const ColorManagementWorkflow& workflow : {ColorManagementWorkflow(ocio), ColorManagementWorkflow(zub),
                                                     ColorManagementWorkflow(LegacySettings{})}) {
        writeWorkflow(store, workflow);
        EXPECT_EQ(readWorkflow(store), workflow) << workflow.index();
    }
    // Legacy wrote only its type: the OpenColorIO keys are still there.
    EXPECT_EQ(store.value(QStringLiteral("ocio_configFilePath")).toString(), ocio.colorConfigFilepath);
}

TEST_F(WorkflowSettingsStoreTest, EmptyGroupIsLegacyAndAnUnusableZubWorkingSpaceGivesTheDefaults)
{
    EXPECT_EQ(readWorkflow(store), ColorManagementWorkflow(LegacySettings{}));
    EXPECT_EQ(readAutoDetectMethod(store), 1);
    ZubSettings zub;
    zub.workingColorSpace = zubStandardSrgbColorSpace(); // sRGB is no working space
    zub.colorSpaceBitmapInt8 = QStringLiteral("custom");
    writeWorkflow(store, zub);
    EXPECT_EQ(readWorkflow(store), ColorManagementWorkflow(defaultZubSettings()));
}

} // namespace
} // namespace Zdk
