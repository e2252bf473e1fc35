#include "colormanagement/ColorManagementCommands.h"

#include "colormanagement/ConfigFileHash.h"
#include "colormanagement/WorkflowDefaults.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/tests/ModelTestSupport.h"
#include "paintdata/undo/DataEditController.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using namespace ColorManagementController;

class ColorManagementCommandsTest : public Testing::ModelTest {
protected:

    // The whole colour-management state of the document, compared at once.
    struct State {
        ColorManagementWorkflow workflow;
        bool hasOcio = false;
        bool hasZub = false;
        bool operator==(const State&) const = default;
    };
    State state() const
    {
        return {workflowFromDocument(document), document.getObject("colorManagementOCIO").isValid(),
                document.getObject("colorManagementZub").isValid()};
    }

    OCIOSettings ocio() const
    {
        OCIOSettings settings;
        settings.colorSpaceBitmapInt8 = QStringLiteral("sRGB");
        settings.colorSpaceExportFloat = QStringLiteral("ACEScg");
        settings.colorConfigFilepath = QStringLiteral("/nowhere/studio.ocio");
        settings.autoDetectMethod = 2;
        settings.colorSpaceStandardSRGB = QStringLiteral("sRGB");
        return settings;
    }

    DataContext context;
    Object document = context.createObject("DataDocument");
    QUndoStack history;
    DataEditController controller{&history};
};

// One undo entry named after the mode makes the settings object and sets the
// workflow; undoing it restores the whole previous state, redoing the new one.
TEST_F(ColorManagementCommandsTest, OcioModeIsOneUndoStepThatCreatesItsSettings)
{
    const State before = state();
    setOCIOMode(document, ocio(), controller);
    const State after = state();
    EXPECT_EQ(after.workflow, ColorManagementWorkflow(ocio()));
    EXPECT_TRUE(after.hasOcio);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.text(0), QStringLiteral("Set OCIO Color Management Mode"));
    // A missing configuration file hashes as "0".
    EXPECT_EQ(document.getObject("colorManagementOCIO").getPrimitive("colorConfigHash").asString(), "0");

    history.undo();
    EXPECT_EQ(state(), before);
    history.redo();
    EXPECT_EQ(state(), after);
}

TEST_F(ColorManagementCommandsTest, SettingsAlreadyInPlaceLeaveNoUndoStep)
{
    setLegacyMode(document, {}, controller);
    EXPECT_EQ(history.count(), 0);
    setOCIOMode(document, ocio(), controller);
    setOCIOMode(document, ocio(), controller);
    EXPECT_EQ(history.count(), 1);
}

// Switching away keeps a workflow's settings; switching back with the same
// settings changes only the workflow member.
TEST_F(ColorManagementCommandsTest, SwitchingWorkflowsKeepsTheSettingsOfEach)
{
    ZubSettings zub = defaultZubSettings();
    zub.workingColorSpace = zubWorkingColorSpaces().value(1);
    applyWorkflow(document, ocio(), controller);
    applyWorkflow(document, zub, controller);
    EXPECT_EQ(workflowFromDocument(document), ColorManagementWorkflow(zub));
    const Object ocioObject = document.getObject("colorManagementOCIO");
    applyWorkflow(document, LegacySettings{}, controller);
    EXPECT_EQ(workflowFromDocument(document), ColorManagementWorkflow(LegacySettings{}));
    applyWorkflow(document, ocio(), controller);
    EXPECT_EQ(document.getObject("colorManagementOCIO"), ocioObject);
    EXPECT_EQ(workflowFromDocument(document), ColorManagementWorkflow(ocio()));
    applyWorkflow(document, zub, controller);
    EXPECT_EQ(workflowFromDocument(document), ColorManagementWorkflow(zub));
}

TEST_F(ColorManagementCommandsTest, AnUnknownStoredWorkflowReadsAsZub)
{
    ZubSettings zub = defaultZubSettings();
    setZubMode(document, zub, controller);
    document.setPrimitive("colorManagementWorkflow", Primitive(PaintData::EnumBase{5}));
    EXPECT_EQ(workflowFromDocument(document), ColorManagementWorkflow(zub));
}

TEST(ConfigFileHashTest, ReproducesTheTextModeReadOfStoredHashes)
{
    QTemporaryDir folder;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(fileContentHash(write("empty.ocio", {})), QStringLiteral("0"));
    EXPECT_EQ(fileContentHash(folder.filePath(QStringLiteral("missing.ocio"))), QStringLiteral("0"));
    EXPECT_EQ(configFileHash(folder.filePath(QStringLiteral("missing.ocio"))), QString());
    // A carriage return and line feed pair reads as one line feed, and the
    // buffer keeps the file's size with a zero at the end.
    EXPECT_EQ(fileContentHash(write("windows.ocio", "a\r\nb")), fileContentHash(write("padded.ocio", QByteArray("a\nb\0", 4))));
    EXPECT_NE(fileContentHash(write("one.ocio", "abc")), fileContentHash(write("two.ocio", "abd")));
}

} // namespace
} // namespace Zdk
