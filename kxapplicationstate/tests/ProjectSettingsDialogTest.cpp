// The physical size widget and the project configuration dialog: what they
// show for given values and the changes they report.
#include "kxapplicationstate/FileChoosers.h"
#include "kxapplicationstate/PhysicalSizeSettings.h"
#include "kxapplicationstate/ProjectSettingsDialog.h"
#include "kxapplicationstate/seams/SharedWidgets.h"
#include "testing/IsolatedHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Zdk;

namespace {

TEST(PhysicalSizeSettingsTest, SetMeshUnitScaleShowsRoundedCustomScalesAndFallsBackOtherwise)
{
    struct Case {
        float given;
        bool custom;
        QString text;
        float emitted;
    };
    const Case cases[] = {
        {2.5f, true, QStringLiteral("2.5"), 2.5f},
        {1.23456f, true, QStringLiteral("1.235"), 1.235f},
        {0.0f, false, {}, 0.0f},
        {0.0004f, false, {}, 0.0f},
        {1000000.0f, true, QStringLiteral("1e+06"), 1000000.0f},
        {1000001.0f, false, {}, 0.0f},
        {-3.0f, false, {}, 0.0f},
        {std::nanf(""), false, {}, 0.0f},
    };
    for (const Case& c : cases) {
        PhysicalSizeSettings widget;
        std::vector<float> emitted;
        QObject::connect(&widget, &PhysicalSizeSettings::meshUnitScaleChanged, [&](float v) { emitted.push_back(v); });
        widget.setMeshUnitScale(c.given);
        auto* field = widget.findChild<QLineEdit*>(QStringLiteral("customUnitValue"));
        EXPECT_EQ(widget.findChild<QRadioButton*>(QStringLiteral("useCustomUnit"))->isChecked(), c.custom) << c.given;
        EXPECT_EQ(field->isEnabled(), c.custom) << c.given;
        EXPECT_EQ(field->text(), c.text) << c.given;
        ASSERT_EQ(emitted.size(), 1u) << c.given;
        EXPECT_FLOAT_EQ(emitted[0], c.emitted) << c.given;
    }
}

TEST(PhysicalSizeSettingsTest, UserChangesEmitTheScaleAndTheDefaultOnlyOnChange)
{
    PhysicalSizeSettings widget;
    std::vector<float> scales;
    std::vector<bool> defaults;
    QObject::connect(&widget, &PhysicalSizeSettings::meshUnitScaleChanged, [&](float v) { scales.push_back(v); });
    QObject::connect(&widget, &PhysicalSizeSettings::physicalSizeDefaultWhenCreatingLayerChanged,
                     [&](bool v) { defaults.push_back(v); });
    widget.findChild<QRadioButton*>(QStringLiteral("useCustomUnit"))->setChecked(true);
    EXPECT_TRUE(widget.isCustomScaleMissing());
    widget.findChild<QLineEdit*>(QStringLiteral("customUnitValue"))->setText(QStringLiteral("2.5"));
    widget.findChild<QRadioButton*>(QStringLiteral("useMeshInternalUnit"))->setChecked(true);
    EXPECT_EQ(scales, (std::vector<float>{0.0f, 2.5f, 0.0f}));
    EXPECT_FALSE(widget.isCustomScaleMissing());

    widget.setPhysicalSizeDefault(false);
    widget.setPhysicalSizeDefault(true);
    widget.setPhysicalSizeDefault(true);
    EXPECT_EQ(defaults, std::vector<bool>{true});
}

class ProjectSettingsDialogTest : public testing::Test {
protected:
    void SetUp() override { saved_ = fileDialogFunctions(); }
    void TearDown() override { fileDialogFunctions() = saved_; }
    QString file(const QString& name)
    {
        const QString path = folder_.filePath(name);
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
    std::unique_ptr<ProjectSettingsDialog> dialog(const QUrl& mesh, const QUrl& preselected = {}, int workflow = 0,
                                                  bool strokes = true, float scale = 0.0f)
    {
        return std::make_unique<ProjectSettingsDialog>(mesh, preselected, 1, 0, workflow,
                                                       QUrl::fromLocalFile(folder_.filePath(QStringLiteral("project"))),
                                                       strokes, true, scale, false, ColorManagementWorkflow{},
                                                       std::nullopt);
    }
    static bool okEnabled(const QDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    }
    QTemporaryDir folder_;
    FileDialogFunctions saved_;
};

TEST_F(ProjectSettingsDialogTest, UntouchedDialogReportsNoChange)
{
    const auto shown = dialog(QUrl::fromLocalFile(file(QStringLiteral("mesh.fbx"))), {}, 1, true, 1.23456f);
    ASSERT_TRUE(okEnabled(*shown));
    auto* format = shown->findChild<QComboBox*>(QStringLiteral("normalMapFormat"));
    EXPECT_EQ(format->currentText(), QStringLiteral("DirectX"));
    format->setCurrentIndex(1);
    format->setCurrentIndex(0);
    const ProjectSettingsChanges changes = shown->changes();
    EXPECT_FALSE(changes.mesh_url);
    EXPECT_FALSE(changes.normal_map_format);
    EXPECT_FALSE(changes.tangent_space_mode);
    EXPECT_TRUE(changes.preserve_strokes);
    EXPECT_TRUE(changes.import_cameras);
    EXPECT_TRUE(changes.legacy_uv_tile_conversion) << "workflow 1";
    ASSERT_TRUE(changes.mesh_unit_scale) << "the scale comes back rounded";
    EXPECT_FLOAT_EQ(*changes.mesh_unit_scale, 1.235f);
    EXPECT_FALSE(dialog(QUrl::fromLocalFile(file(QStringLiteral("mesh.fbx"))), {}, 0, true, 2.5f)->changes().mesh_unit_scale);
}

TEST_F(ProjectSettingsDialogTest, NewMeshEnablesReimportOptionsAndUnsupportedFormatDisablesOk)
{
    const QString internal = folder_.filePath(QStringLiteral("project/scene.fbx"));
    QString startedIn = QStringLiteral("unset");
    QString answer = file(QStringLiteral("other.xyz"));
    fileDialogFunctions().openFile = [&](QWidget*, const QString&, const QString& dir, const QString&) {
        startedIn = dir;
        return answer;
    };
    const auto shown = dialog(QUrl::fromLocalFile(internal), {}, 0, false);
    EXPECT_EQ(shown->findChild<ElidedLabel*>(QStringLiteral("meshFileName"))->text(), QString());
    auto* cameras = shown->findChild<QCheckBox*>(QStringLiteral("importCamerasCheckBox"));
    auto* strokes = shown->findChild<QCheckBox*>(QStringLiteral("updateMesh"));
    EXPECT_FALSE(cameras->isEnabled());

    int updates = 0;
    QObject::connect(shown.get(), &ProjectSettingsDialog::meshUpdated, [&] { ++updates; });
    shown->findChild<QPushButton*>(QStringLiteral("meshSelect"))->pressed();
    EXPECT_FALSE(startedIn.startsWith(folder_.path())) << "an internal mesh gives no start folder";
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(cameras->isEnabled());
    EXPECT_FALSE(strokes->isEnabled()) << "strokes cannot be preserved";
    EXPECT_FALSE(strokes->isChecked());
    EXPECT_FALSE(okEnabled(*shown));
    EXPECT_FALSE(shown->findChild<QLabel*>(QStringLiteral("formatErrorLabel"))->isHidden());

    answer = file(QStringLiteral("other.obj"));
    shown->findChild<QPushButton*>(QStringLiteral("meshSelect"))->pressed();
    EXPECT_TRUE(okEnabled(*shown));
    const ProjectSettingsChanges changes = shown->changes();
    EXPECT_EQ(changes.mesh_url, QUrl::fromLocalFile(answer));
    EXPECT_FALSE(changes.preserve_strokes);
}

TEST_F(ProjectSettingsDialogTest, PreselectedMeshActsAsChosen)
{
    const QUrl preselected = QUrl::fromLocalFile(file(QStringLiteral("new.obj")));
    const auto shown = dialog(QUrl::fromLocalFile(file(QStringLiteral("mesh.fbx"))), preselected);
    EXPECT_TRUE(shown->findChild<QCheckBox*>(QStringLiteral("updateMesh"))->isEnabled());
    EXPECT_TRUE(shown->findChild<QCheckBox*>(QStringLiteral("importCamerasCheckBox"))->isEnabled());
    EXPECT_EQ(shown->changes().mesh_url, preselected);
}

} // namespace
