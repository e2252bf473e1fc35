// The project configuration command on an open project with a paint
// document: what the dialog starts from, what it writes at once, what waits
// for a new mesh, the colour management's effect on the undo history and the
// project settings that features register.
#include "app/meshimport/DocumentPresenter.h"
#include "app/meshimport/MeshImport.h"
#include "app/tests/EventLoopWait.h"
#include "app/tests/MeshImportFixture.h"
#include "app/tests/LogCapture.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/PhysicalSizeSettings.h"
#include "kxapplicationstate/ProjectSetting.h"
#include "kxapplicationstate/ProjectSettingRegistry.h"
#include "kxapplicationstate/ProjectSettingsDialog.h"
#include "kxapplicationstate/scene/SceneDoc.h"
#include "colormanagement/WorkflowDefaults.h"
#include "kxapplicationstate/seams/ColorManagementSettings.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/model/DataContext.h"
#include "resources/scene/ResourceScene.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>

using namespace Zdk;

namespace {

QByteArray meshObj(float size)
{
    return QStringLiteral("v 0 0 0\nv %1 0 0\nv %1 %1 0\nv 0 %1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                          "f 1/1 2/2 3/3 4/4\n")
        .arg(size)
        .toUtf8();
}

using Testing::waitFor;

// Its state is "on" or "off" after its editor applied, whatever it loaded before.
class FakeSetting : public IProjectSetting {
public:
    QWidget* createEditor(QWidget* parent, unsigned workflow) override
    {
        editorWorkflow = workflow;
        auto* editor = new QCheckBox(parent);
        editor->setObjectName(QStringLiteral("fakeSettingEditor"));
        return editor;
    }
    void updateEditor(QWidget*) override {}
    void setProjectWorkflow(QWidget*, unsigned) override {}
    void fromJson(const QByteArray& json) override { state = json; }
    void applyEditor(QWidget* editor) override { state = static_cast<QCheckBox*>(editor)->isChecked() ? "on" : "off"; }
    QByteArray toJson() const override { return state; }
    QByteArray rememberedJson() override { return state; }
    void restoreRemembered(const QByteArray&) override {}

    QByteArray state = "unloaded";
    std::optional<unsigned> editorWorkflow;
};

using DialogEdit = std::function<void(ProjectSettingsDialog&)>;

// The members of the paint document that the dialog edits.
struct DocumentValues {
    int normalMap;
    int tangentSpace;
    float meshScale;
    bool physicalSizeDefault;
    bool operator==(const DocumentValues&) const = default;
};

class ProjectConfigurationTest : public Testing::MeshImportFixture {
protected:
    static void SetUpTestSuite()
    {
        if (!DataTypeRegistry::exists()) {
            DataTypeRegistry::create();
            registerPaintDataClasses(*DataTypeRegistry::instance());
        }
    }

    void SetUp() override
    {
        MeshImportFixture::SetUp();
        for (const char* name : {"box.obj", "other.obj"})
            ASSERT_TRUE(writeFile(QString::fromLatin1(name), meshObj(2.0f)));
        ASSERT_TRUE(writeFile(QStringLiteral("broken.obj"), QByteArray()));

        ASSERT_TRUE(newProjectFrom(QStringLiteral("box.obj")));
        ASSERT_TRUE(sceneLoaded());

        KxAppState_::instance()->setUndoStackProvider(
            [this](const Object& object) { return object == document_ ? &history_ : nullptr; });
        newDocument();
        registerProjectSetting(QStringLiteral("fake_a"), &settingA_);
        registerProjectSetting(QStringLiteral("fake_b"), &settingB_);
    }

    void TearDown() override
    {
        unregisterProjectSetting(QStringLiteral("fake_a"));
        unregisterProjectSetting(QStringLiteral("fake_b"));
        KxAppState_::instance()->setDocument({});
        KxAppState_::instance()->setUndoStackProvider(nullptr);
        MeshImportFixture::TearDown();
    }

    // A document unlike a default one in every member the dialog shows,
    // with one step in its undo history.
    void newDocument()
    {
        document_ = context_.createObject("DataDocument");
        const DocumentPresenter presenter(document_);
        presenter.setNormalMapSyscoord(1);
        presenter.setTangentSpaceMode(1);
        presenter.setMeshSystemSizeOverride(2.54f);
        presenter.setUsePhysicalSizeAsDefault(true);
        document_.setPrimitive("projectWorkflow", Primitive(PaintData::EnumBase{1}));
        KxAppState_::instance()->setDocument(document_);
        history_.clear();
        history_.push(new QUndoCommand(QStringLiteral("earlier edit")));
    }

    KxPaintProject& project() const { return *core_->project(); }

    // Runs the command; the edit sees the modal dialog, which is then
    // accepted or rejected. False when no dialog showed.
    bool configure(const DialogEdit& edit, const QUrl& preselected = {}, bool accept = true)
    {
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<ProjectSettingsDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || answered)
                return;
            answered = true;
            edit(*dialog);
            accept ? dialog->accept() : dialog->reject();
        });
        poll.start(20);
        meshImport_->onEditMeshSettings(preselected);
        return answered;
    }

    DocumentValues documentValues() const
    {
        const DocumentPresenter presenter(document_);
        return {presenter.normalMapSyscoord(), presenter.tangentSpaceMode(), presenter.meshSystemSizeOverride(),
                presenter.usePhysicalSizeAsDefault()};
    }
    static constexpr DocumentValues kInitial{1, 1, 2.54f, true};

    DataContext context_;
    Object document_;
    QUndoStack history_;
    FakeSetting settingA_, settingB_;
};

void chooseNormalMap(ProjectSettingsDialog& dialog, int value)
{
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("normalMapFormat"));
    box->setCurrentIndex(box->findData(value));
}

void setTangentPerFragment(ProjectSettingsDialog& dialog, bool perFragment)
{
    dialog.findChild<QCheckBox*>(QStringLiteral("perFragBinormalCheckBox"))->setChecked(perFragment);
}

PhysicalSizeSettings& physicalSize(ProjectSettingsDialog& dialog)
{
    return *dialog.findChild<PhysicalSizeSettings*>();
}

TEST_F(ProjectConfigurationTest, DialogStartsFromThePaintDocumentAndARejectChangesNothing)
{
    project().setSettingValue(QStringLiteral("fake_a"), QByteArray("stored"));
    ASSERT_TRUE(configure(
        [](ProjectSettingsDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("normalMapFormat"))->currentData().toInt(), 1);
            EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("perFragBinormalCheckBox"))->isChecked());
            EXPECT_FLOAT_EQ(physicalSize(dialog).unitScale(), 2.54f);
            EXPECT_TRUE(physicalSize(dialog).isPhysicalSizeDefault());
            chooseNormalMap(dialog, 0);
            physicalSize(dialog).setPhysicalSizeDefault(false);
        },
        {}, false));
    EXPECT_EQ(settingA_.editorWorkflow, 1u) << "the editors get the document's workflow";
    EXPECT_EQ(settingA_.state, "stored") << "the setting was brought to the project's value";
    EXPECT_EQ(documentValues(), kInitial);
    EXPECT_EQ(history_.count(), 1);
    EXPECT_FALSE(project().settingValue(QStringLiteral("fake_b")).isValid());
}

TEST_F(ProjectConfigurationTest, UntouchedAcceptStoresEverySettingAndKeepsTheDocument)
{
    project().setSettingValue(QStringLiteral("fake_a"), QByteArray("stored"));
    ASSERT_TRUE(configure([](ProjectSettingsDialog&) {}));
    // Both editors were left unchecked; each setting took that from its editor.
    EXPECT_EQ(project().settingValue(QStringLiteral("fake_a")).toByteArray(), "off");
    EXPECT_EQ(project().settingValue(QStringLiteral("fake_b")).toByteArray(), "off");
    EXPECT_EQ(documentValues(), kInitial);
    EXPECT_EQ(history_.count(), 1) << "an unchanged colour management keeps the history";
    EXPECT_FALSE(meshImport_->isImportPending());
}

struct DocumentEdit {
    const char* name;
    DialogEdit edit;
    std::function<void(DocumentValues&)> expect;
    bool waitsForMesh;
};

TEST_F(ProjectConfigurationTest, ChangesAreWrittenAtOnceOrOnceTheNewMeshLoaded)
{
    const DocumentEdit edits[] = {
        {"normal map", [](ProjectSettingsDialog& d) { chooseNormalMap(d, 0); }, [](DocumentValues& v) { v.normalMap = 0; },
         true},
        {"tangent space", [](ProjectSettingsDialog& d) { setTangentPerFragment(d, false); },
         [](DocumentValues& v) { v.tangentSpace = 0; }, true},
        {"mesh scale", [](ProjectSettingsDialog& d) { physicalSize(d).setMeshUnitScale(100.0f); },
         [](DocumentValues& v) { v.meshScale = 100.0f; }, true},
        {"physical size default", [](ProjectSettingsDialog& d) { physicalSize(d).setPhysicalSizeDefault(false); },
         [](DocumentValues& v) { v.physicalSizeDefault = false; }, false},
    };
    for (const DocumentEdit& change : edits) {
        for (const bool withMesh : {false, true}) {
            SCOPED_TRACE(std::string(change.name) + (withMesh ? " with a mesh" : " alone"));
            newDocument();
            DocumentValues expected = kInitial;
            change.expect(expected);
            ASSERT_TRUE(configure([&](ProjectSettingsDialog& dialog) {
                change.edit(dialog);
                if (withMesh)
                    dialog.setMeshUrl(url(QStringLiteral("other.obj")));
            }));
            EXPECT_EQ(meshImport_->isImportPending(), withMesh);
            EXPECT_EQ(documentValues() == expected, !(withMesh && change.waitsForMesh)) << "before the mesh loaded";
            ASSERT_TRUE(importFinished());
            EXPECT_EQ(documentValues(), expected);
            EXPECT_FALSE(KxAppState_::instance()->sceneUrl().isEmpty());
        }
    }
}

TEST_F(ProjectConfigurationTest, FailedReimportDropsTheValuesThatWaitedForIt)
{
    ASSERT_TRUE(configure([this](ProjectSettingsDialog& dialog) {
        chooseNormalMap(dialog, 0);
        setTangentPerFragment(dialog, false);
        physicalSize(dialog).setMeshUnitScale(100.0f);
        physicalSize(dialog).setPhysicalSizeDefault(false);
        dialog.setMeshUrl(url(QStringLiteral("broken.obj")));
    }));
    Testing::LogCapture log;
    ASSERT_TRUE(importFinished());
    DocumentValues expected = kInitial;
    expected.physicalSizeDefault = false; // not tied to the mesh
    EXPECT_EQ(documentValues(), expected);
    bool failureLogged = false;
    for (const auto& line : log.linesOn(QStringLiteral("Mesh import")))
        failureLogged |= line.message == QStringLiteral("File import failed, reverting back to previous one");
    EXPECT_TRUE(failureLogged);

    // The next import that succeeds does not bring them back.
    using Status = python_api::ProjectMeshInterface::MeshLoadingStatus;
    Status status = Status::Error;
    ASSERT_TRUE(meshImport_->reloadMesh(url(QStringLiteral("other.obj")), {}, [&](Status s) { status = s; }));
    ASSERT_TRUE(importFinished());
    EXPECT_EQ(status, Status::Success);
    EXPECT_EQ(documentValues(), expected);
}

TEST_F(ProjectConfigurationTest, ColourManagementChangeEmptiesTheUndoHistory)
{
    const QString ocioPath = folder_.filePath(QStringLiteral("studio.ocio"));
    ASSERT_TRUE(writeFile(QStringLiteral("studio.ocio"), "ocio_profile_version: 2\n"));
    OCIOSettings ocio;
    ocio.colorConfigFilepath = ocioPath;
    ZubSettings zub = ColorManagementController::defaultZubSettings();
    zub.workingColorSpace = ColorManagementController::zubWorkingColorSpaces().value(1);
    struct Case {
        const char* name;
        ColorManagementWorkflow chosen;
        int historyAfter;
    };
    const Case cases[] = {
        {"unchanged", LegacySettings{}, 1},
        {"Zub working space", zub, 0},
        {"OCIO", ocio, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newDocument();
        ASSERT_TRUE(configure([&](ProjectSettingsDialog& dialog) {
            auto* settings = dialog.findChild<ColorManagementSettings*>();
            EXPECT_EQ(settings->configuration(), ColorManagementWorkflow(LegacySettings{}));
            settings->setConfiguration(c.chosen);
        }));
        EXPECT_EQ(history_.count(), c.historyAfter);
        EXPECT_EQ(ColorManagementController::workflowFromDocument(document_), c.chosen);
        EXPECT_EQ(documentValues(), kInitial);
    }
}

TEST_F(ProjectConfigurationTest, ProjectSettingEditorsWaitForANewMesh)
{
    ASSERT_TRUE(configure([this](ProjectSettingsDialog& dialog) {
        const auto editors = dialog.findChildren<QCheckBox*>(QStringLiteral("fakeSettingEditor"));
        ASSERT_EQ(editors.size(), 2);
        for (QCheckBox* editor : editors)
            EXPECT_FALSE(editor->isEnabled());
        dialog.setMeshUrl(url(QStringLiteral("other.obj")));
        for (QCheckBox* editor : editors) {
            EXPECT_TRUE(editor->isEnabled());
            editor->setChecked(true);
        }
    }));
    EXPECT_EQ(project().settingValue(QStringLiteral("fake_a")).toByteArray(), "on");
    EXPECT_EQ(project().settingValue(QStringLiteral("fake_b")).toByteArray(), "on");
    ASSERT_TRUE(importFinished());

    // A mesh dropped on the window comes chosen: the editors are open at once.
    ASSERT_TRUE(configure(
        [](ProjectSettingsDialog& dialog) {
            for (QCheckBox* editor : dialog.findChildren<QCheckBox*>(QStringLiteral("fakeSettingEditor")))
                EXPECT_TRUE(editor->isEnabled());
        },
        url(QStringLiteral("box.obj"))));
    ASSERT_TRUE(importFinished());

    // A script's re-import starts from what the project stores.
    settingA_.state = "changed meanwhile";
    project().setSettingValue(QStringLiteral("fake_a"), QByteArray("on"));
    ASSERT_TRUE(meshImport_->reloadMesh(url(QStringLiteral("other.obj")), {}, {}));
    EXPECT_EQ(settingA_.state, "on");
    ASSERT_TRUE(importFinished());
}

} // namespace

namespace {

TEST(ProjectSettingRegistryTest, AKeyKeepsItsFirstSettingAndAVisitSkipsWhatWasUnregistered)
{
    FakeSetting first, second, third;
    registerProjectSetting(QStringLiteral("registry_a"), &first);
    registerProjectSetting(QStringLiteral("registry_a"), &second);
    registerProjectSetting(QStringLiteral("registry_b"), &third);
    std::map<QString, IProjectSetting*> visited;
    forEachProjectSetting([&](const QString& key, IProjectSetting* setting) {
        if (!key.startsWith(QStringLiteral("registry_")))
            return;
        visited[key] = setting;
        // Whichever comes first takes the other out of the registry.
        unregisterProjectSetting(key == QStringLiteral("registry_a") ? QStringLiteral("registry_b")
                                                                      : QStringLiteral("registry_a"));
    });
    ASSERT_EQ(visited.size(), 1u);
    const auto& [key, setting] = *visited.begin();
    EXPECT_EQ(setting, key == QStringLiteral("registry_a") ? static_cast<IProjectSetting*>(&first) : &third);
    unregisterProjectSetting(QStringLiteral("registry_a"));
    unregisterProjectSetting(QStringLiteral("registry_b"));
    int left = 0;
    forEachProjectSetting([&](const QString& key, IProjectSetting*) { left += key.startsWith(QStringLiteral("registry_")); });
    EXPECT_EQ(left, 0);
}

} // namespace
