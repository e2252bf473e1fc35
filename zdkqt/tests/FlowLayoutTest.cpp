#include "zdkqt/widgets/FlowLayout.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using Zdkqt::FlowLayout;

namespace {

// A layout item of fixed size that remembers where it was placed.
class FixedItem : public QLayoutItem {
public:
    FixedItem(int width, int height, bool empty = false)
        : size_(width, height)
        , empty_(empty)
    {
    }
    QSize sizeHint() const override { return size_; }
    QSize minimumSize() const override { return size_; }
    QSize maximumSize() const override { return size_; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override { geometry_ = rect; }
    QRect geometry() const override { return geometry_; }
    bool isEmpty() const override { return empty_; }

private:
    QSize size_;
    bool empty_;
    QRect geometry_{-7, -7, 0, 0};
};

struct Placement {
    int x;
    int y;
};

std::vector<Placement> placeItems(FlowLayout& layout, int width)
{
    layout.setGeometry(QRect(0, 0, width, 500));
    std::vector<Placement> placements;
    for (int i = 0; i < layout.count(); ++i) {
        const QRect r = layout.itemAt(i)->geometry();
        placements.push_back({r.x(), r.y()});
    }
    return placements;
}

std::unique_ptr<FlowLayout> layoutOf(int items, bool justified, int itemWidth = 100)
{
    auto layout = std::make_unique<FlowLayout>(0, 10, 10);
    layout->setJustified(justified);
    for (int i = 0; i < items; ++i)
        layout->addItem(new FixedItem(itemWidth, 20));
    return layout;
}

} // namespace

TEST(FlowLayoutTest, PlacesItemsInRowsForATableOfWidths)
{
    struct Case {
        int items;
        bool justified;
        int width;
        std::vector<Placement> expected;
        int height;
    };
    const std::vector<Case> cases = {
        {3, false, 320, {{0, 0}, {110, 0}, {220, 0}}, 20},
        {3, false, 300, {{0, 0}, {110, 0}, {0, 30}}, 50},
        {3, false, 50, {{0, 0}, {0, 30}, {0, 60}}, 80}, // wider than the width: a row each
        {3, true, 320, {{0, 0}, {110, 0}, {220, 0}}, 20},
        // Columns balanced over rows, spare width spread with the first gap taking
        // the extra pixel; the wrapped item keeps the gap chosen before wrapping.
        {5, true, 345, {{0, 0}, {123, 0}, {245, 0}, {0, 30}, {122, 30}}, 50},
        {4, true, 345, {{0, 0}, {245, 0}, {0, 30}, {245, 30}}, 50},
        {1, true, 345, {{0, 0}}, 20},
    };
    for (const Case& c : cases) {
        const auto layout = layoutOf(c.items, c.justified);
        const auto placements = placeItems(*layout, c.width);
        ASSERT_EQ(placements.size(), c.expected.size());
        for (std::size_t i = 0; i < placements.size(); ++i) {
            EXPECT_EQ(placements[i].x, c.expected[i].x) << c.items << " items, width " << c.width << ", item " << i;
            EXPECT_EQ(placements[i].y, c.expected[i].y) << c.items << " items, width " << c.width << ", item " << i;
        }
        EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.items << " items, width " << c.width;
    }
}

TEST(FlowLayoutTest, HiddenItemsTakeNoSpaceAndKeepTheirGeometry)
{
    FlowLayout layout(0, 10, 10);
    layout.setJustified(true);
    layout.addItem(new FixedItem(100, 20));
    layout.addItem(new FixedItem(100, 20, true));
    layout.addItem(new FixedItem(100, 20));
    const auto placements = placeItems(layout, 320);
    EXPECT_EQ(placements[0].x, 0);
    EXPECT_EQ(placements[1].x, -7);
    EXPECT_EQ(placements[2].x, 220); // two columns over 320: gap 120
}

TEST(FlowLayoutTest, DegenerateItemsAndEmptyLayoutsDoNotDivideByZero)
{
    // Zero-width items with zero spacing give a column pitch of 0.
    FlowLayout zeroWidth(0, 0, 0);
    zeroWidth.setJustified(true);
    for (int i = 0; i < 3; ++i)
        zeroWidth.addItem(new FixedItem(0, 10));
    EXPECT_EQ(zeroWidth.heightForWidth(100), 10);

    // No parent: the style spacing is -1, so a one-pixel item has a pitch of 0.
    FlowLayout unspaced(0, -1, -1);
    unspaced.setJustified(true);
    unspaced.addItem(new FixedItem(1, 5));
    unspaced.addItem(new FixedItem(1, 5));
    EXPECT_GE(unspaced.heightForWidth(50), 5);

    FlowLayout empty(3, 10, 10);
    empty.setJustified(true);
    EXPECT_EQ(empty.heightForWidth(100), 6);
    EXPECT_EQ(empty.minimumSize(), QSize(5, 5));
    EXPECT_EQ(empty.itemAt(-1), nullptr);
    EXPECT_EQ(empty.takeAt(0), nullptr);
}

TEST(FlowLayoutTest, TakeAtHandsOutOwnershipAndSpacingComesFromTheParentStyle)
{
    QWidget parent;
    auto* layout = new FlowLayout(&parent, 0, -1, -1);
    EXPECT_EQ(layout->horizontalSpacing(),
              parent.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &parent));
    auto* button = new QPushButton(QStringLiteral("a"), &parent);
    layout->addWidget(button);
    layout->addItem(new FixedItem(10, 10));
    EXPECT_EQ(layout->count(), 2);
    std::unique_ptr<QLayoutItem> taken(layout->takeAt(1));
    EXPECT_EQ(taken->sizeHint(), QSize(10, 10));
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->itemAt(0)->widget(), button);
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
}
