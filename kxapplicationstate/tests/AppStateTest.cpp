#include "kxapplicationstate/KxAppState_.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/DataContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Zdk {
namespace {

class ObjectTarget final : public EditionTarget {
public:
    explicit ObjectTarget(Object object) : object_(std::move(object)) {}
    Object editedObject() const override { return object_; }

private:
    Object object_;
};

class AppStateTest : public ::testing::Test {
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
        document = context.createObject("DataDocument");
        for (int index = 0; index < 2; ++index) {
            materials.push_back(context.createObject("DataMaterial"));
            stacks.push_back(context.createObject("DataMaterialStack"));
            materials.back().appendObject("stacks", stacks.back());
            document.appendObject("materials", materials.back());
        }
        const auto record = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        QObject::connect(&state, &KxAppState_::documentChanged, record("documentChanged"));
        QObject::connect(&state, &KxAppState_::sceneUrlChanged, record("sceneUrlChanged"));
        QObject::connect(&state, &KxAppState_::uiSceneScaleChanged, record("uiSceneScaleChanged"));
        QObject::connect(&state, &KxAppState_::selectionChanged, record("selectionChanged"));
        QObject::connect(&state, &KxAppState_::editedStackAboutToChange, record("editedStackAboutToChange"));
        QObject::connect(&state, &KxAppState_::editedStackChanged, record("editedStackChanged"));
        QObject::connect(&state, &KxAppState_::stackChannelsListChanged, record("stackChannelsListChanged"));
        QObject::connect(&state, &KxAppState_::editionTargetChanged, record("editionTargetChanged"));
        QObject::connect(&state, &KxAppState_::editedActionChanged, record("editedActionChanged"));
        QObject::connect(&state, &KxAppState_::selectionNodeChanged, record("selectionNodeChanged"));
        QObject::connect(&state, &KxAppState_::editedMaterialMeshMapChanged, record("editedMaterialMeshMapChanged"));
        QObject::connect(&state, &KxAppState_::colorProfileDataChanged, record("colorProfileDataChanged"));
    }

    DataContext context;
    Object document;
    std::vector<Object> materials, stacks;
    KxAppState_ state;
    std::vector<std::string> log;
};

TEST_F(AppStateTest, SettingTheSameValueTwiceEmitsOnce)
{
    state.setDocument(document);
    state.setDocument(document);
    state.setSceneUrl(QStringLiteral("file:///mesh.fbx"));
    state.setSceneUrl(QStringLiteral("file:///mesh.fbx"));
    state.setEditedAction(stacks[0]);
    state.setEditedAction(stacks[0]);
    state.setSelectionNode(materials[0]);
    state.setSelectionNode(materials[0]);
    state.setColorProfileData(materials[1]);
    state.setColorProfileData(materials[1]);
    state.setSelection({{materials[1], materials[0], materials[1]}, {}});
    state.setSelection({{materials[0], materials[1]}, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"documentChanged", "sceneUrlChanged", "editedActionChanged",
                                             "selectionNodeChanged", "colorProfileDataChanged", "selectionChanged"}));
    ASSERT_EQ(state.selection().materials.size(), 2);
    EXPECT_LT(state.selection().materials[0].uid(), state.selection().materials[1].uid());
    EXPECT_TRUE(state.isEditedActionInDocument());

    log.clear();
    state.setUiSceneScale(NAN);
    state.setUiSceneScale(NAN);
    EXPECT_EQ(log.size(), 2u) << "a NaN is always a change";
}

TEST_F(AppStateTest, EditedStackResetsTheEditionAndSelectsItsMaterial)
{
    state.setDocument(document);
    state.setSelection({{materials[0]}, {}});
    state.setEditedStack(stacks[0]);
    EXPECT_EQ(state.editedMaterial(), materials[0]);
    state.setEditionTarget(std::make_unique<ObjectTarget>(stacks[0]));
    state.setSelectionNode(materials[1]);
    log.clear();

    state.setEditedStack(stacks[1]);
    EXPECT_EQ(log, (std::vector<std::string>{"editedStackAboutToChange", "editedActionChanged", "editionTargetChanged",
                                             "selectionNodeChanged", "selectionChanged", "editedStackChanged",
                                             "stackChannelsListChanged", "editedMaterialMeshMapChanged"}));
    EXPECT_EQ(state.selection().materials, QList<Object>{materials[1]});
    EXPECT_TRUE(state.editedAction().isNull());
    EXPECT_TRUE(state.editionTarget().editedObject().isNull());

    // A stack of an already selected material keeps the selection.
    state.setSelection({{materials[0], materials[1]}, {}});
    log.clear();
    state.setEditedStack(stacks[0]);
    EXPECT_EQ(std::count(log.begin(), log.end(), "selectionChanged"), 0);
}

TEST_F(AppStateTest, EditionTargetAnnouncesTheActionFirst)
{
    state.setEditionTarget(nullptr);
    EXPECT_TRUE(log.empty()) << "an empty target over no action changes nothing";

    state.setEditionTarget(std::make_unique<ObjectTarget>(stacks[0]));
    EXPECT_EQ(log, (std::vector<std::string>{"editedActionChanged", "editionTargetChanged"}));
    log.clear();
    state.setEditedAction(stacks[1]);
    state.setEditionTarget(std::make_unique<ObjectTarget>(stacks[0]));
    EXPECT_EQ(log, (std::vector<std::string>{"editedActionChanged", "editedActionChanged"}));
    EXPECT_EQ(state.editedAction(), stacks[0]);
    log.clear();
    state.setEditionTargetKeepingAction(std::make_unique<ObjectTarget>(stacks[1]));
    EXPECT_EQ(log, std::vector<std::string>{"editionTargetChanged"});
    EXPECT_EQ(state.editedAction(), stacks[0]);
}

TEST_F(AppStateTest, ClosingTheDocumentClearsTheEditionBeforeAnnouncingIt)
{
    EXPECT_THROW(state.documentObject(), std::logic_error);
    state.setDocument(document);
    EXPECT_EQ(state.documentObject(), &context);
    state.setEditedStack(stacks[0]);
    state.setEditionTarget(std::make_unique<ObjectTarget>(stacks[0]));
    log.clear();
    state.setDocument({});
    EXPECT_EQ(log, (std::vector<std::string>{"editedStackAboutToChange", "editedActionChanged", "editionTargetChanged",
                                             "editedStackChanged", "stackChannelsListChanged",
                                             "editedMaterialMeshMapChanged", "selectionChanged", "documentChanged"}));
    EXPECT_FALSE(state.hasDocument());
    EXPECT_TRUE(state.selection().materials.isEmpty());
}

} // namespace
} // namespace Zdk
