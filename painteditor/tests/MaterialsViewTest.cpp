#include "painteditor/src/widgets/MaterialsView.h"

#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/seams/ResolutionLimits.h"
#include "painteditor/src/paintdocument/MaterialFactory.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"

#include <QComboBox>
#include <QLabel>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <utility>

namespace Zdk {
namespace {

class MaterialsViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
    }

    void SetUp() override
    {
        KxAppState_::instance()->setUndoStackProvider([this](const Object& object) {
            return object.context() == &context ? &undoStack : nullptr;
        });
    }
    void TearDown() override { KxAppState_::instance()->setUndoStackProvider({}); }

    Object material(int widthLog2, int heightLog2, bool useUvTiles = false)
    {
        return createMaterial(&context, 0, QStringLiteral("material"), widthLog2, heightLog2, useUvTiles);
    }

    static std::pair<int, int> resolution(const Object& material)
    {
        const PaintData::Int2 log2 = material.getPrimitive("resolutionLog2").asInt2();
        return {log2.x, log2.y};
    }

    // The exponents the width and height fields show; -1 for an empty field.
    std::pair<int, int> shownSize() const
    {
        const SizeWidget* sizes = view.sizeWidget()->sizeWidget();
        const auto shown = [](const QComboBox* box) {
            return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
        };
        return {shown(sizes->widthBox()), shown(sizes->heightBox())};
    }

    DataContext context;
    QUndoStack undoStack;
    MaterialsView view;
};

TEST_F(MaterialsViewTest, BuildsTheSizeRowWithTheEngineRangeAndAHiddenNote)
{
    const MaterialResolutionLimits limits = materialResolutionLimits();
    const QComboBox* width = view.sizeWidget()->sizeWidget()->widthBox();
    ASSERT_EQ(width->count(), limits.maximum - limits.minimum + 1);
    EXPECT_EQ(width->itemData(0).toInt(), limits.minimum);
    EXPECT_TRUE(view.noteLabel()->isHidden());
    EXPECT_EQ(view.noteLabel()->textFormat(), Qt::RichText);
    EXPECT_TRUE(view.noteLabel()->text().contains(
        "The fields above are shown as empty, since the selected texture sets have different sizes."));
    EXPECT_EQ(view.widget()->objectName(), "scrollAreaWidgetContents");
}

TEST_F(MaterialsViewTest, CommonSizeIsShownAndDifferingSizesShowTheNote)
{
    struct Case {
        QList<Object> materials;
        std::pair<int, int> shown;
        bool noteShown;
    };
    const std::vector<Case> cases{
        {{material(11, 11), material(11, 11)}, {11, 11}, false},
        {{material(11, 11), material(11, 10)}, {-1, -1}, true},
        {{material(10, 11), material(11, 11)}, {-1, -1}, true},
        {{}, {-1, -1}, true},
        {{material(9, 10), material(9, 10)}, {9, 10}, false},
    };
    for (const Case& c : cases) {
        view.setMaterials(c.materials);
        EXPECT_EQ(shownSize(), c.shown);
        EXPECT_EQ(!view.noteLabel()->isHidden(), c.noteShown);
    }
}

TEST_F(MaterialsViewTest, TextureSetsWithUvTilesGetTheSquareSizePage)
{
    view.setMaterials({material(11, 11), material(11, 11, true)});
    EXPECT_EQ(view.sizeWidget()->currentIndex(), 1);
    EXPECT_EQ(view.sizeWidget()->squareBox()->currentData().toInt(), 11);
    view.setMaterials({material(11, 11), material(11, 11)});
    EXPECT_EQ(view.sizeWidget()->currentIndex(), 0);
}

TEST_F(MaterialsViewTest, HandingASelectionRecordsNoCommand)
{
    int chosen = 0;
    QObject::connect(view.sizeWidget(), &MaterialSizeWidget::pow2SizeChanged, [&chosen] { ++chosen; });
    view.setMaterials({material(11, 11), material(10, 10)});
    view.setMaterials({material(11, 11), material(11, 11), material(11, 11, true)});
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(undoStack.count(), 0);
}

TEST_F(MaterialsViewTest, ChosenSizeResizesEverySelectedTextureSetInOneUndoStep)
{
    const QList<Object> materials{material(11, 11), material(9, 10), material(12, 8)};
    view.setMaterials(materials);
    ASSERT_FALSE(view.noteLabel()->isHidden());

    emit view.sizeWidget()->pow2SizeChanged(QSize(10, 10));

    EXPECT_TRUE(view.noteLabel()->isHidden());
    ASSERT_EQ(undoStack.count(), 1);
    EXPECT_EQ(undoStack.text(0), "Change texture sets resolution");
    for (const Object& m : materials)
        EXPECT_EQ(resolution(m), std::make_pair(10, 10));
    undoStack.undo();
    EXPECT_EQ(resolution(materials[1]), std::make_pair(9, 10));
}

TEST_F(MaterialsViewTest, ChoosingAWidthInTheFieldAppliesBothExponents)
{
    const QList<Object> materials{material(11, 11), material(11, 11)};
    view.setMaterials(materials);
    QComboBox* width = view.sizeWidget()->sizeWidget()->widthBox();
    const int index = width->findData(9);
    width->setCurrentIndex(index);
    emit width->activated(index);
    for (const Object& m : materials)
        EXPECT_EQ(resolution(m), std::make_pair(9, 11));
}

TEST_F(MaterialsViewTest, SizeChosenWithoutSelectionChangesNothing)
{
    emit view.sizeWidget()->pow2SizeChanged(QSize(10, 10));
    EXPECT_EQ(undoStack.count(), 0);
}

} // namespace
} // namespace Zdk
