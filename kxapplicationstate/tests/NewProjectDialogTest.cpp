// The new-project dialog driven as a user would: its choices make the next
// project's options, are remembered, and bad input keeps OK disabled.
#include "ecs/World.h"
#include "kxapplicationstate/FileChoosers.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/NewProjectDialog.h"
#include "kxapplicationstate/PhysicalSizeSettings.h"
#include "kxapplicationstate/seams/ResolutionLimits.h"
#include "kxapplicationstate/seams/SharedWidgets.h"
#include "testing/IsolatedHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

class NewProjectDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("AtelionTests"));
        QCoreApplication::setApplicationName(QStringLiteral("NewProjectDialogTest"));
        preferences().clear();
        setMaterialResolutionLimits({});
        savedDialogs_ = fileDialogFunctions();
    }
    void TearDown() override { fileDialogFunctions() = savedDialogs_; }

    static QSettings preferences()
    {
        return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    }
    QString file(const QString& name)
    {
        const QString path = folder_.filePath(name);
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
    template <typename T>
    static T* child(const NewProjectDialog& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static bool okEnabled(const NewProjectDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    }
    static QLabel* errorLine(const NewProjectDialog& dialog) { return child<QLabel>(dialog, "formatErrorLabel"); }

    QTemporaryDir folder_;
    FileDialogFunctions savedDialogs_;
};

TEST_F(NewProjectDialogTest, OpensWithDefaultsWhenNothingIsRemembered)
{
    NewProjectDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New project"));
    const ProjectLoadingOptions options = dialog.settings();
    EXPECT_EQ(options.default_texture_resolution, 10);
    EXPECT_EQ(options.normal_map_format, 0);
    EXPECT_EQ(options.tangent_space_mode, 0);
    EXPECT_EQ(options.project_workflow, 0);
    EXPECT_EQ(options.import_cameras, true);
    EXPECT_EQ(options.no_old_version_warning, true);
    EXPECT_FALSE(options.mesh_url);
    EXPECT_FALSE(options.mesh_unit_scale);
    EXPECT_FALSE(options.physical_size_default);

    EXPECT_EQ(child<QComboBox>(dialog, "documentResolution")->currentText(), QStringLiteral("1024"));
    EXPECT_EQ(child<QComboBox>(dialog, "normalMapFormat")->currentText(), QStringLiteral("OpenGL"));
    EXPECT_FALSE(child<QCheckBox>(dialog, "perFragBinormalCheckBox")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(dialog, "useUvTilesGroupBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "importCamerasCheckBox")->isChecked());
    auto* templates = child<QComboBox>(dialog, "templatesList");
    EXPECT_EQ(templates->count(), 1);
    EXPECT_EQ(templates->currentText(), QStringLiteral("Select template..."));
    EXPECT_FALSE(templates->isEnabled());
    EXPECT_FALSE(okEnabled(dialog)) << "no mesh chosen";
    EXPECT_TRUE(errorLine(dialog)->isHidden());
}

TEST_F(NewProjectDialogTest, ResolutionListFollowsTheEngineLimits)
{
    for (const int maximum : {12, 13}) {
        setMaterialResolutionLimits({7, maximum});
        NewProjectDialog dialog;
        auto* resolutions = child<QComboBox>(dialog, "documentResolution");
        ASSERT_EQ(resolutions->count(), maximum - 6);
        EXPECT_EQ(resolutions->itemText(0), QStringLiteral("128"));
        EXPECT_EQ(resolutions->itemText(resolutions->count() - 1), QString::number(1 << maximum));
    }
    // A remembered 8K after the limits dropped falls to the largest offered size.
    preferences().setValue(QStringLiteral("new_project/last_resolution"), 13);
    setMaterialResolutionLimits({7, 12});
    NewProjectDialog dialog;
    EXPECT_EQ(dialog.settings().default_texture_resolution, 12);
    EXPECT_EQ(child<QComboBox>(dialog, "documentResolution")->currentText(), QStringLiteral("4096"));
}

TEST_F(NewProjectDialogTest, MeshChoiceDecidesOkAndTheErrorLine)
{
    const QString supported = file(QStringLiteral("first.obj"));
    const QString unsupported = file(QStringLiteral("second.xyz"));
    const QString missing = folder_.filePath(QStringLiteral("missing.fbx"));

    struct Case {
        const char* what;
        QStringList choices;
        bool ok;
        QString errorStart; // empty: the error line is hidden
        QString meshUrlFile;
    };
    const QString formatError = QStringLiteral("Unsupported mesh file format. Supported formats are *.fbx");
    const Case cases[] = {
        {"supported", {supported}, true, {}, supported},
        {"unsupported", {unsupported}, false, formatError, {}},
        {"unreadable", {missing}, false, QStringLiteral("The mesh file cannot be read"), {}},
        {"supported then unsupported", {supported, unsupported}, true, formatError, supported},
        {"cancelled chooser", {supported, QString()}, true, {}, supported},
    };
    for (const Case& c : cases) {
        NewProjectDialog dialog(c.choices.first());
        for (const QString& path : c.choices.mid(1))
            dialog.setMeshFile(path);
        EXPECT_EQ(okEnabled(dialog), c.ok) << c.what;
        EXPECT_EQ(errorLine(dialog)->isHidden(), c.errorStart.isEmpty()) << c.what;
        EXPECT_TRUE(errorLine(dialog)->text().startsWith(c.errorStart)) << c.what << errorLine(dialog)->text().toStdString();
        EXPECT_EQ(dialog.settings().mesh_url.value_or(QUrl()), c.meshUrlFile.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.meshUrlFile))
            << c.what;
        EXPECT_EQ(child<ElidedLabel>(dialog, "meshFileName")->text(), c.choices.last()) << c.what;
    }
    EXPECT_TRUE(QStringLiteral("Unsupported mesh file format. Supported formats are *.fbx *.abc *.obj *.dae *.ply "
                               "*.gltf *.glb *.usd *.usda *.usdc and *.usdz.")
                    .startsWith(formatError));
}

TEST_F(NewProjectDialogTest, EmptyCustomUnitScaleKeepsOkDisabledUntilAScaleIsTyped)
{
    NewProjectDialog dialog(file(QStringLiteral("mesh.obj")));
    ASSERT_TRUE(okEnabled(dialog));
    child<QRadioButton>(dialog, "useCustomUnit")->setChecked(true);
    EXPECT_FALSE(okEnabled(dialog));
    EXPECT_FALSE(errorLine(dialog)->isHidden());
    EXPECT_TRUE(errorLine(dialog)->text().startsWith(QStringLiteral("Enter a custom unit scale above 0 cm")));
    child<QLineEdit>(dialog, "customUnitValue")->setText(QStringLiteral("0"));
    EXPECT_FALSE(okEnabled(dialog));
    child<QLineEdit>(dialog, "customUnitValue")->setText(QStringLiteral("2.5"));
    EXPECT_TRUE(okEnabled(dialog));
    EXPECT_TRUE(errorLine(dialog)->isHidden());
    EXPECT_EQ(dialog.settings().mesh_unit_scale, 2.5f);
}

TEST_F(NewProjectDialogTest, UvTileControlsSetTheWorkflowAndReportEachChange)
{
    NewProjectDialog dialog;
    int changes = 0;
    QObject::connect(&dialog, &NewProjectDialog::dataChanged, [&] { ++changes; });
    auto* group = child<QGroupBox>(dialog, "useUvTilesGroupBox");
    group->setChecked(true);
    EXPECT_EQ(dialog.settings().project_workflow, 2) << "the layout-preserving workflow is preselected";
    EXPECT_EQ(changes, 1);
    group->setChecked(false);
    EXPECT_EQ(dialog.settings().project_workflow, 0);
    EXPECT_EQ(changes, 2);
    child<QRadioButton>(dialog, "useOneUdimPerTSRadioButton")->setChecked(true);
    group->setChecked(true);
    EXPECT_EQ(dialog.settings().project_workflow, 1);
    EXPECT_EQ(changes, 3);
}

TEST_F(NewProjectDialogTest, AcceptedChoicesReachTheCoreApplicationAndAreRestoredNextTime)
{
    const QString mesh = file(QStringLiteral("mesh.fbx"));
    const QString image = file(QStringLiteral("normal.png"));
    int chooserCalls = 0;
    fileDialogFunctions().openFiles = [&](QWidget*, const QString& caption, const QString& dir, const QString& filter) {
        ++chooserCalls;
        EXPECT_EQ(caption, QStringLiteral("Import images"));
        EXPECT_TRUE(filter.startsWith(QStringLiteral("Image Files (*.")));
        // First in the documents folder, then where the last image was.
        EXPECT_EQ(dir, chooserCalls == 1 ? QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0)
                                         : folder_.path());
        return QStringList{image};
    };

    ecs::World world;
    KxCoreApplication_ core(&world);
    {
        NewProjectDialog dialog(mesh);
        child<QComboBox>(dialog, "documentResolution")->setCurrentText(QStringLiteral("2048"));
        child<QComboBox>(dialog, "normalMapFormat")->setCurrentText(QStringLiteral("DirectX"));
        child<QCheckBox>(dialog, "perFragBinormalCheckBox")->setChecked(true);
        child<QRadioButton>(dialog, "useOneUdimPerTSRadioButton")->setChecked(true);
        child<QGroupBox>(dialog, "useUvTilesGroupBox")->setChecked(true);
        child<QCheckBox>(dialog, "importCamerasCheckBox")->setChecked(false);
        child<QPushButton>(dialog, "addMaps")->pressed();
        child<QPushButton>(dialog, "addMaps")->pressed();
        child<QRadioButton>(dialog, "useCustomUnit")->setChecked(true);
        child<QLineEdit>(dialog, "customUnitValue")->setText(QStringLiteral("100"));
        child<QCheckBox>(dialog, "physicalSizeDefault")->setChecked(true);
        ASSERT_TRUE(okEnabled(dialog));
        dialog.accept();
        EXPECT_EQ(dialog.commitSettings(core), QString()) << "no template chosen";
    }
    ProjectLoadingOptions expected;
    expected.mesh_url = QUrl::fromLocalFile(mesh);
    expected.mesh_map_urls = QList<QUrl>{QUrl::fromLocalFile(image), QUrl::fromLocalFile(image)};
    expected.default_texture_resolution = 11;
    expected.normal_map_format = 1;
    expected.tangent_space_mode = 1;
    expected.project_workflow = 1;
    expected.import_cameras = false;
    expected.no_old_version_warning = true;
    expected.mesh_unit_scale = 100.0f;
    expected.physical_size_default = true;
    expected.color_management = ColorManagementWorkflow{};
    EXPECT_EQ(core.creationSettings(), expected);
    EXPECT_EQ(chooserCalls, 2);

    NewProjectDialog again;
    const ProjectLoadingOptions restored = again.settings();
    EXPECT_EQ(restored.default_texture_resolution, 11);
    EXPECT_EQ(restored.normal_map_format, 1);
    EXPECT_EQ(restored.tangent_space_mode, 1);
    EXPECT_EQ(restored.project_workflow, 1);
    EXPECT_EQ(restored.import_cameras, false);
    EXPECT_TRUE(child<QRadioButton>(again, "useOneUdimPerTSRadioButton")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(again, "useUvTilesGroupBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(again, "perFragBinormalCheckBox")->isChecked());
    EXPECT_EQ(child<QComboBox>(again, "normalMapFormat")->currentText(), QStringLiteral("DirectX"));
    EXPECT_EQ(preferences().value(QStringLiteral("new_project/last_template")).toString(), QString());
}

TEST_F(NewProjectDialogTest, RememberedTemplateThatNoLongerExistsIsForgotten)
{
    preferences().setValue(QStringLiteral("new_project/last_template"), file(QStringLiteral("gone.wmtl")));
    ecs::World world;
    KxCoreApplication_ core(&world);
    NewProjectDialog dialog(file(QStringLiteral("mesh.obj")));
    EXPECT_EQ(child<QComboBox>(dialog, "templatesList")->currentIndex(), 0);
    EXPECT_EQ(dialog.commitSettings(core), QString());
    EXPECT_EQ(preferences().value(QStringLiteral("new_project/last_template")).toString(), QString());
}

TEST_F(NewProjectDialogTest, MeshChooserRemembersOnlyAChosenFolder)
{
    const QString documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    const QString mesh = file(QStringLiteral("chosen.obj"));
    QString answer;
    QString startedIn;
    fileDialogFunctions().openFile = [&](QWidget*, const QString& caption, const QString& dir, const QString& filter) {
        EXPECT_EQ(caption, QStringLiteral("Open File"));
        EXPECT_TRUE(filter.startsWith(QStringLiteral("Mesh Files (*.fbx *.abc *.obj")));
        startedIn = dir;
        return answer;
    };
    const QString key = QStringLiteral("resource_import/files_location");

    EXPECT_EQ(openMeshFileDialog(nullptr), QString());
    EXPECT_EQ(startedIn, documents);
    EXPECT_FALSE(preferences().contains(key)) << "a cancelled chooser stores nothing";

    answer = mesh;
    EXPECT_EQ(openMeshFileDialog(nullptr, QStringLiteral("/somewhere")), mesh);
    EXPECT_EQ(startedIn, QStringLiteral("/somewhere"));
    EXPECT_EQ(preferences().value(key).toString(), folder_.path());
    answer.clear();
    openMeshFileDialog(nullptr);
    EXPECT_EQ(startedIn, folder_.path());

    // Through the dialog, a cancelled chooser clears the label but keeps the mesh.
    NewProjectDialog dialog(mesh);
    child<QPushButton>(dialog, "meshSelect")->pressed();
    EXPECT_EQ(startedIn, mesh);
    EXPECT_EQ(child<ElidedLabel>(dialog, "meshFileName")->text(), QString());
    EXPECT_TRUE(okEnabled(dialog));
}

} // namespace
