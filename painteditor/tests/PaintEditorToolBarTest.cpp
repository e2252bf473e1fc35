#include "painteditor/src/widgets/PaintEditorToolBar.h"

#include "kxapplicationstate/KxAppState_.h"
#include "painteditor/seams/DataViews.h"
#include "painteditor/seams/LegacyEditionTarget.h"
#include "paintdata/DataException.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zdk {
namespace {

using Section = PaintEditorToolBar::ToolBarSection;

class BrushView : public AbstractDataView {};
class DecalView : public AbstractDataView {};

class PaintEditorToolBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
        DataViewRegistry::registerView("DataActionBrushBase", [] { return new BrushView; });
        DataViewRegistry::registerView("DataActionDecal", [] { return new DecalView; });
    }

    PaintEditorToolBarTest() { toolbar.show(); }
    ~PaintEditorToolBarTest() override { KxAppState_::instance()->setEditionTarget(nullptr); }

    QWidget* addLabel(Section section)
    {
        auto* label = new QLabel(QStringLiteral("w"));
        toolbar.addWidget(section, label);
        // Widgets added to a visible toolbar show once the event loop runs.
        QCoreApplication::processEvents();
        return label;
    }

    // Columns of the toolbar's row whose separators show.
    std::vector<int> shownSeparatorColumns() const
    {
        auto* grid = static_cast<QGridLayout*>(toolbar.widget()->layout());
        std::vector<int> columns;
        for (int column = 1; column < 22; column += 2) {
            QWidget* separator = grid->itemAtPosition(0, column)->widget();
            if (!separator->isHidden())
                columns.push_back(column);
        }
        return columns;
    }

    int shownSeparatorCount() const
    {
        int count = 0;
        for (const QFrame* frame : toolbar.widget()->findChildren<QFrame*>("painteditor_toolbar_separator"))
            count += frame->isHidden() ? 0 : 1;
        return count;
    }

    Object brushAction(const char* actionType, const char* emitterType)
    {
        Object action = context.createObject(actionType);
        Object brush = context.createObject("DataBrush");
        if (emitterType != nullptr)
            brush.setObject("stampsEmitter", context.createObject(emitterType));
        action.setObject("brush", brush);
        return action;
    }

    void edit(const Object& action)
    {
        KxAppState_::instance()->setEditionTarget(std::make_unique<LegacyEditionTarget>(action));
        QCoreApplication::processEvents();
    }

    DataContext context;
    PaintEditorToolBar toolbar;
};

TEST_F(PaintEditorToolBarTest, WidgetsTakeTheirSectionNames)
{
    QWidget* widget = addLabel(PaintEditorToolBar::ViewportOption);
    EXPECT_EQ(widget->objectName(), "paint_editor_viewport_option");
    EXPECT_EQ(PaintEditorToolBar::sectionObjectName(PaintEditorToolBar::LazyMouseModifier),
              "paint_editor_toolbar_lazymouse_modifier");
    EXPECT_EQ(PaintEditorToolBar::sectionObjectName(PaintEditorToolBar::EngineOption), "paint_editor_engine_option");
    EXPECT_EQ(PaintEditorToolBar::sectionObjectName(12), "");
    EXPECT_EQ(toolbar.objectName(), "paint_editor_toolbar");
    EXPECT_EQ(toolbar.widget()->objectName(), "toolbar_content_widget");
}

TEST_F(PaintEditorToolBarTest, OneSeparatorStandsRightBeforeTheNextVisibleSection)
{
    addLabel(PaintEditorToolBar::CurvesOptions);
    EXPECT_TRUE(shownSeparatorColumns().empty());
    QWidget* plugins = addLabel(PaintEditorToolBar::Plugins);
    EXPECT_EQ(shownSeparatorColumns(), std::vector<int>{11});

    // Hidden and empty sections in between add nothing.
    addLabel(PaintEditorToolBar::CurvesTool)->hide();
    EXPECT_EQ(shownSeparatorColumns(), std::vector<int>{11});

    // Hiding the last visible section hides the separator before it.
    plugins->hide();
    EXPECT_TRUE(shownSeparatorColumns().empty());
    plugins->show();
    EXPECT_EQ(shownSeparatorColumns(), std::vector<int>{11});
}

TEST_F(PaintEditorToolBarTest, EachSideOfTheSpacerIsSeparatedOnItsOwn)
{
    addLabel(PaintEditorToolBar::Plugins);
    addLabel(PaintEditorToolBar::ViewportOption);
    EXPECT_TRUE(shownSeparatorColumns().empty());
    addLabel(PaintEditorToolBar::UiMode);
    EXPECT_EQ(shownSeparatorColumns(), std::vector<int>{21});
}

TEST_F(PaintEditorToolBarTest, WidgetsOfOneSectionAreSeparatedWhenBothShow)
{
    addLabel(PaintEditorToolBar::ViewportOption);
    QWidget* second = addLabel(PaintEditorToolBar::ViewportOption);
    EXPECT_EQ(shownSeparatorCount(), 1);
    second->hide();
    EXPECT_EQ(shownSeparatorCount(), 0);
}

TEST_F(PaintEditorToolBarTest, DestroyedWidgetLeavesItsSectionAndTheSeparators)
{
    addLabel(PaintEditorToolBar::CurvesOptions);
    QWidget* plugins = addLabel(PaintEditorToolBar::Plugins);
    ASSERT_EQ(shownSeparatorColumns(), std::vector<int>{11});
    delete plugins;
    EXPECT_TRUE(toolbar.sectionWidgets(PaintEditorToolBar::Plugins).isEmpty());
    EXPECT_TRUE(shownSeparatorColumns().empty());
    addLabel(PaintEditorToolBar::Plugins);
    EXPECT_EQ(shownSeparatorColumns(), std::vector<int>{11});
}

struct SectionsCase {
    const char* name;
    const char* actionType;
    const char* emitterType;
    int uiMode;
    bool legacyTarget;
    bool cursorAndLazyMouse;
    bool currentTool;
    bool pressure;
    bool paintThroughAndEngine;
};

TEST_F(PaintEditorToolBarTest, BrushSectionsFollowTheToolTargetAndUiMode)
{
    const std::vector<SectionsCase> cases{
        {"paint with stroke", "DataActionPaint", "DataEmitterStroke", 1, true, true, true, true, true},
        {"eraser with 3D stroke", "DataActionEraser", "DataEmitterStroke3D", 1, true, true, true, true, true},
        {"clone with physics", "DataActionClone", "DataEmitterPhysics", 1, true, true, true, false, true},
        {"decal", "DataActionDecal", nullptr, 1, true, false, true, false, true},
        {"fill", "DataActionFill", nullptr, 1, true, false, false, false, true},
        {"paint in UI mode 2", "DataActionPaint", "DataEmitterStroke", 2, true, false, false, false, false},
        {"paint outside a layer stack", "DataActionPaint", "DataEmitterStroke", 1, false, false, false, false, true},
    };
    const std::vector<QWidget*> cursor{addLabel(PaintEditorToolBar::CursorType),
                                       addLabel(PaintEditorToolBar::LazyMouseModifier)};
    QWidget* pressure = addLabel(PaintEditorToolBar::PressureModifier);
    const std::vector<QWidget*> modeOnly{addLabel(PaintEditorToolBar::PaintThroughModifier),
                                         addLabel(PaintEditorToolBar::EngineOption)};
    QWidget* viewport = addLabel(PaintEditorToolBar::ViewportOption);

    for (const SectionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        toolbar.setUiMode(c.uiMode);
        const Object action = c.actionType == std::string("DataActionDecal") || c.emitterType == nullptr
                                  ? context.createObject(c.actionType)
                                  : brushAction(c.actionType, c.emitterType);
        if (c.legacyTarget) {
            edit(action);
        } else {
            KxAppState_::instance()->setEditionTarget(nullptr);
            KxAppState_::instance()->setEditedAction(action);
            QCoreApplication::processEvents();
        }
        for (QWidget* widget : cursor)
            EXPECT_EQ(!widget->isHidden(), c.cursorAndLazyMouse);
        EXPECT_EQ(!pressure->isHidden(), c.pressure);
        for (QWidget* widget : modeOnly)
            EXPECT_EQ(!widget->isHidden(), c.paintThroughAndEngine);
        AbstractDataView* view = toolbar.toolView();
        EXPECT_EQ(view != nullptr && !view->isHidden(), c.currentTool);
        EXPECT_FALSE(viewport->isHidden());
    }
}

TEST_F(PaintEditorToolBarTest, ToolViewIsReusedForTheSameViewClassAndReplacedOtherwise)
{
    const Object first = brushAction("DataActionPaint", "DataEmitterStroke");
    const Object second = brushAction("DataActionSmudge", "DataEmitterPhysics");
    edit(first);
    AbstractDataView* view = toolbar.toolView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "paint_editor_toolbar_current_tool");
    QObject* firstController = toolbar.toolController();

    edit(second);
    EXPECT_EQ(toolbar.toolView(), view);
    EXPECT_EQ(view->data(), second);
    EXPECT_NE(toolbar.toolController(), firstController);

    edit(context.createObject("DataActionDecal"));
    ASSERT_NE(toolbar.toolView(), nullptr);
    EXPECT_NE(dynamic_cast<DecalView*>(toolbar.toolView()), nullptr);
    EXPECT_EQ(toolbar.sectionWidgets(PaintEditorToolBar::CurrentTool).size(), 1);

    edit(context.createObject("DataActionFill"));
    EXPECT_EQ(toolbar.toolView(), nullptr);
    EXPECT_EQ(toolbar.toolController(), nullptr);
    EXPECT_TRUE(toolbar.sectionWidgets(PaintEditorToolBar::CurrentTool).isEmpty());
}

// Every kind of primitive reaches the tool, not only booleans and floats; a
// request the member cannot take fails where the view sees it.
TEST_F(PaintEditorToolBarTest, ToolViewRequestsReachTheToolThroughItsController)
{
    const Object action = brushAction("DataActionPaint", "DataEmitterStroke");
    edit(action);
    ASSERT_NE(toolbar.toolView(), nullptr);
    const std::pair<const char*, Primitive> requests[] = {
        {"opacity", Primitive(0.25f)},
        {"enabled", Primitive(true)},
        {"tags", Primitive(std::uint32_t(7))},
        {"channelTypes", Primitive(std::uint64_t(1) << 40)},
        {"projSamplingWrap", Primitive(PaintData::EnumBase{2})},
    };
    for (const auto& [member, value] : requests) {
        emit toolbar.toolView()->set_object_primitive_requested(action, QString::fromLatin1(member), value);
        EXPECT_EQ(action.getPrimitive(member), value) << member;
    }
    EXPECT_THROW(emit toolbar.toolView()->set_object_primitive_requested(action, QStringLiteral("opacity"),
                                                                        Primitive(std::int32_t(1))),
                 DataException);
    EXPECT_THROW(emit toolbar.toolView()->set_object_primitive_requested(action, QStringLiteral("noSuchMember"),
                                                                        Primitive(0.5f)),
                 DataException);
    EXPECT_FLOAT_EQ(action.getPrimitive("opacity").asFloat(), 0.25f);
}

} // namespace
} // namespace Zdk
