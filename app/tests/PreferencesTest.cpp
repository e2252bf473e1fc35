// The preferences dialog with its general and shortcut pages.
#include "app/GeneralSettings_.h"
#include "app/SettingsManager_.h"
#include "app/ShortcutBindings.h"
#include "app/ShortcutSettingsImpl.h"
#include "app/Startup.h"
#include "kxapplicationstate/OptionalServices.h"
#include "testing/IsolatedHome.h"
#include "zdkqt/Rgb.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Zdk;

namespace {

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerApplicationResources();
        registerRgbMetaType();
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }
};

TEST_F(PreferencesTest, GeneralPageSavesAndReloadsAChangedValue)
{
    {
        SettingsManager_ dialog;
        GeneralSettings_ general;
        dialog.addSettings(&general);
        EXPECT_TRUE(general.isKeyboardHelperShown());
        EXPECT_FLOAT_EQ(general.zoomSpeed(), -1.0f);
        auto* helper = qobject_cast<QCheckBox*>(general.findPageWidget(QStringLiteral("showKeyboardHelper")));
        auto* inverse = qobject_cast<QCheckBox*>(general.findPageWidget(QStringLiteral("inverseZoom")));
        ASSERT_TRUE(helper && inverse);
        helper->setChecked(false);
        inverse->setChecked(true);
        bool cameraSignal = false;
        QObject::connect(&general, &GeneralSettings_::cameraSettingsChanged, [&] { cameraSignal = true; });
        dialog.accept();
        EXPECT_TRUE(cameraSignal);
        EXPECT_FLOAT_EQ(general.zoomSpeed(), 1.0f);
    }
    SettingsManager_ dialog;
    GeneralSettings_ general;
    dialog.addSettings(&general);
    EXPECT_FALSE(general.isKeyboardHelperShown());
    EXPECT_FLOAT_EQ(general.zoomSpeed(), 1.0f);
}

TEST_F(PreferencesTest, CancelRestoresStoredValues)
{
    SettingsManager_ dialog;
    GeneralSettings_ general;
    dialog.addSettings(&general);
    qobject_cast<QCheckBox*>(general.findPageWidget(QStringLiteral("showOrientationWidget")))->setChecked(false);
    dialog.reject();
    EXPECT_TRUE(general.isOrientationWidgetShown());
}

TEST_F(PreferencesTest, LinearBackgroundColourMigratesToSrgbKey)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("General/TOP_BACKGROUND_COLOR"), QVariant::fromValue(Rgb{0.5f, 0.5f, 0.5f}));
    }
    SettingsManager_ dialog;
    GeneralSettings_ general;
    dialog.addSettings(&general);
    QSettings settings;
    EXPECT_FALSE(settings.contains(QStringLiteral("General/TOP_BACKGROUND_COLOR")));
    const Rgb stored = settings.value(QStringLiteral("General/TOP_BACKGROUND_COLOR_sRGB")).value<Rgb>();
    EXPECT_NEAR(stored.red, 0.7354f, 1e-3f);
    EXPECT_NEAR(general.topBackgroundColor().red, 0.5f, 1e-3f);
}

// An option whose reader is not in the build is shown disabled and says so;
// once its service fills its slot the option is offered again.
TEST_F(PreferencesTest, OptionsWithoutTheirServiceAreDisabledAndSaySo)
{
    const std::pair<const char*, OptionalService> options[] = {
        {"showKeyboardHelper", OptionalService::ViewportAids},
        {"showOrientationWidget", OptionalService::PaintViewer},
        {"topBackgroundColor", OptionalService::PaintViewer},
        {"rotationSpeed", OptionalService::PaintViewer},
        {"viewport_scaling", OptionalService::PaintViewer},
        {"bakingLivePreview", OptionalService::PaintViewer},
        {"uvScale", OptionalService::LayerStack},
        {"simpleLayerStack", OptionalService::LayerPreviews},
        {"previews_local_cache_size", OptionalService::PreviewsCache},
        {"bakingGeometryCache", OptionalService::Baking},
        {"analytics", OptionalService::UsageAnalytics},
    };
    for (const auto& [name, service] : options) {
        for (const bool available : {false, true}) {
            setOptionalServiceAvailable(service, available);
            GeneralSettings_ general;
            general.widget();
            QWidget* option = general.findPageWidget(QString::fromLatin1(name));
            ASSERT_NE(option, nullptr) << name;
            EXPECT_EQ(option->isEnabled(), available) << name;
            EXPECT_EQ(option->toolTip() == notAvailableInThisBuild(), !available) << name;
            setOptionalServiceAvailable(service, false);
        }
    }
    GeneralSettings_ general;
    general.widget();
    for (const char* name : {"language", "temp_dir_path"})
        EXPECT_TRUE(general.findPageWidget(QString::fromLatin1(name))->isEnabled()) << name;
    // Without the virtual texture pool no GPU is judged.
    general.updateSvtHardwareAccelerationOption();
    const QWidget* svt = general.findPageWidget(QStringLiteral("svtHardwareAccelerated"));
    EXPECT_FALSE(svt->isEnabled());
    EXPECT_EQ(svt->toolTip(), notAvailableInThisBuild());
    const auto* iray = qobject_cast<QLabel*>(general.findPageWidget(QStringLiteral("iray_unavailable_error")));
    ASSERT_NE(iray, nullptr);
    EXPECT_TRUE(iray->text().contains(notAvailableInThisBuild()));
}

// Without a back end nothing is known of the hardware; with back ends that
// answer no, the hardware is what lacks.
TEST_F(PreferencesTest, GpuRayTracingSaysWhetherTheBuildOrTheHardwareLacksIt)
{
    struct Case {
        GeneralSettings_::AvailabilityCheck optix, directX;
        bool enabled;
        const char* message;
    };
    const auto no = [] { return false; };
    const Case cases[] = {
        {{}, {}, false, "not available in this build"},
        {no, no, false, "not available for your hardware"},
        {no, [] { return true; }, true, nullptr},
    };
    for (const Case& c : cases) {
        GeneralSettings_ general;
        general.setGpuRayTracingAvailabilityChecks(c.optix, c.directX);
        general.widget();
        EXPECT_EQ(general.findPageWidget(QStringLiteral("gpuRayTracingCheckbox"))->isEnabled(), c.enabled);
        auto* message = qobject_cast<QLabel*>(general.findPageWidget(QStringLiteral("bakingGPURaytracingMessageNotAvailable")));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(!message->isHidden(), c.message != nullptr);
        if (c.message != nullptr)
            EXPECT_TRUE(message->text().contains(QLatin1String(c.message))) << message->text().toStdString();
    }
}

TEST_F(PreferencesTest, ShortcutConflictIsReportedAndBlocksOk)
{
    SettingsManager_ dialog;
    ShortcutSettings_ shortcuts;
    dialog.addSettings(&shortcuts);
    QAction action(QStringLiteral("Do it"));
    action.setObjectName(QStringLiteral("DO_IT"));
    shortcuts.registerAction(&action, QKeySequence(Qt::Key_A), QString(), 0);
    EXPECT_TRUE(shortcuts.isValid());
    shortcuts.registerModifierBinding(QStringLiteral("CONTINUE_ACTION"), Qt::Key_A, QStringLiteral("Resume previous stroke"));
    EXPECT_FALSE(shortcuts.isValid());
    EXPECT_FALSE(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(dialog.errorMessage()->text(), QStringLiteral("One or several errors have been found in Shortcuts settings"));
    action.setShortcut(QKeySequence(Qt::Key_B));
    shortcuts.impl()->actions.value(QStringLiteral("DO_IT"))->refreshRow();
    EXPECT_TRUE(shortcuts.isValid());
    EXPECT_TRUE(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(PreferencesTest, ClearedShortcutStaysClearedAfterRestart)
{
    {
        ShortcutSettings_ shortcuts;
        QSettings settings;
        settings.beginGroup(shortcuts.identifier());
        shortcuts.load(settings);
        QAction undo(QStringLiteral("Undo"));
        undo.setObjectName(QStringLiteral("UNDO"));
        shortcuts.registerAction(&undo, QKeySequence(QKeySequence::Undo), QString(), 0);
        shortcuts.impl()->actions.value(QStringLiteral("UNDO"))->clearShortcut();
        shortcuts.save(settings);
    }
    ShortcutSettings_ shortcuts;
    QSettings settings;
    settings.beginGroup(shortcuts.identifier());
    shortcuts.load(settings);
    QAction undo(QStringLiteral("Undo"));
    undo.setObjectName(QStringLiteral("UNDO"));
    shortcuts.registerAction(&undo, QKeySequence(QKeySequence::Undo), QString(), 0);
    EXPECT_TRUE(undo.shortcut().isEmpty());
}

TEST_F(PreferencesTest, StoredShortcutAppliesWhenItsActionRegistersLater)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Shortcuts/SHORTCUT_SETTINGS_VERSION_ID"), 19);
        settings.setValue(QStringLiteral("Shortcuts/HIDE_UI"), QStringLiteral("Ctrl+H"));
    }
    ShortcutSettings_ shortcuts;
    QSettings settings;
    settings.beginGroup(shortcuts.identifier());
    shortcuts.load(settings);
    QAction hide(QStringLiteral("Hide UI"));
    hide.setObjectName(QStringLiteral("HIDE_UI"));
    shortcuts.registerAction(&hide, QKeySequence(Qt::Key_Tab), QString(), 0);
    EXPECT_EQ(hide.shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    EXPECT_EQ(shortcuts.impl()->actions.value(QStringLiteral("HIDE_UI"))->action(), &hide);
}

// Stored shortcut tables of older versions and what the upgrade makes of them.
struct UpgradeCase {
    const char* name;
    int version;
    std::vector<std::pair<const char*, QVariant>> stored;
    const char* checkedName;
    QVariant expected; // action: portable text; mouse: MouseShortcut; modifier: key
    bool expectMessage;
};

QVariant mouse(int modifiers, int buttons, int key = 0)
{
    return QVariant::fromValue(MouseShortcut{modifiers, buttons, key});
}

class ShortcutUpgradeCases : public PreferencesTest, public testing::WithParamInterface<UpgradeCase> {
};

TEST_P(ShortcutUpgradeCases, UpgradeMovesStoredBindings)
{
    const UpgradeCase& c = GetParam();
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("Shortcuts"));
        settings.setValue(QStringLiteral("SHORTCUT_SETTINGS_VERSION_ID"), c.version);
        for (const auto& [key, value] : c.stored)
            settings.setValue(QString::fromLatin1(key), value);
    }
    ShortcutSettings_ shortcuts;
    QSettings settings;
    settings.beginGroup(shortcuts.identifier());
    shortcuts.load(settings);
    auto* impl = shortcuts.impl();
    const QString name = QString::fromLatin1(c.checkedName);
    if (c.expected.userType() == qMetaTypeId<MouseShortcut>()) {
        ASSERT_TRUE(impl->mice.contains(name));
        EXPECT_EQ(impl->mice.value(name)->value(), c.expected.value<MouseShortcut>());
    } else if (c.expected.type() == QVariant::String) {
        ASSERT_TRUE(impl->actions.contains(name));
        EXPECT_EQ(impl->actions.value(name)->keySequence().toString(QKeySequence::PortableText), c.expected.toString());
    } else {
        ASSERT_TRUE(impl->modifiers.contains(name));
        EXPECT_EQ(impl->modifiers.value(name)->key(), c.expected.toInt());
    }
    EXPECT_EQ(!shortcuts.pendingMessages().isEmpty(), c.expectMessage);
    EXPECT_EQ(settings.value(QStringLiteral("SHORTCUT_SETTINGS_VERSION_ID")).toInt(), 19);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutUpgradeCases,
    testing::Values(
        UpgradeCase{"UseToolMovesToFreeForm", 0, {{"USE_TOOL", mouse(0, Qt::RightButton)}}, "STROKE_FREE_FORM",
                    mouse(0, Qt::RightButton), false},
        UpgradeCase{"ToolSizeRenamed", 1, {{"TOOL_SIZE", mouse(Qt::ControlModifier, Qt::RightButton)}},
                    "TOOL_SIZE_HARDNESS", mouse(Qt::ControlModifier, Qt::RightButton), false},
        UpgradeCase{"XIsFreedForInvertColour", 2, {{"SOME_ACTION", QStringLiteral("X")}}, "SOME_ACTION", QStringLiteral(""),
                    true},
        UpgradeCase{"XKeptWhenInvertColourStored", 2,
                    {{"SOME_ACTION", QStringLiteral("X")}, {"INVERT_TOOL_COLOR", QStringLiteral("K")}}, "SOME_ACTION",
                    QStringLiteral("X"), false},
        UpgradeCase{"StencilModifierMovesFromWToN", 10,
                    {{"STROKE_WITHOUT_STENCIL", QVariant::fromValue<long>(Qt::Key_W)}}, "STROKE_WITHOUT_STENCIL",
                    int(Qt::Key_N), true},
        UpgradeCase{"StencilModifierOnOtherKeyStays", 10,
                    {{"STROKE_WITHOUT_STENCIL", QVariant::fromValue<long>(Qt::Key_K)}}, "STROKE_WITHOUT_STENCIL",
                    int(Qt::Key_K), false},
        UpgradeCase{"ReloadStyleMovesToCtrlAlt", 18, {{"RELOAD_STYLE", QStringLiteral("Ctrl+Shift+R")}}, "RELOAD_STYLE",
                    QStringLiteral("Ctrl+Alt+R"), true},
        UpgradeCase{"BakingKeyFreesF8", 18, {{"OTHER", QStringLiteral("F8")}}, "OTHER", QStringLiteral(""), true},
        UpgradeCase{"CurrentVersionRunsNothing", 19, {{"OTHER", QStringLiteral("F8")}}, "OTHER", QStringLiteral("F8"),
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
