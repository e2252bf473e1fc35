#include "zdkqt/widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace Zdkqt {

FlowLayout::FlowLayout(int margin, int horizontalSpacing, int verticalSpacing)
    : horizontalSpacing_(horizontalSpacing)
    , verticalSpacing_(verticalSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , horizontalSpacing_(horizontalSpacing)
    , verticalSpacing_(verticalSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setJustified(bool justified)
{
    justified_ = justified;
}

int FlowLayout::horizontalSpacing() const
{
    return horizontalSpacing_ >= 0 ? horizontalSpacing_ : styleSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return verticalSpacing_ >= 0 ? verticalSpacing_ : styleSpacing(QStyle::PM_LayoutVerticalSpacing);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::count() const
{
    return items_.size();
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layoutItems(rect, false);
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return layoutItems(QRect(0, 0, width, 0), true);
}

int FlowLayout::styleSpacing(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

int FlowLayout::layoutItems(const QRect& rect, bool testOnly) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    const int x0 = effective.x();
    const int width = effective.width();
    int x = x0;
    int y = effective.y();
    int rowHeight = 0;

    const auto visibleCount = static_cast<int>(
        std::count_if(items_.cbegin(), items_.cend(), [](const QLayoutItem* item) { return !item->isEmpty(); }));

    int justifiedGap = 0;
    int justifiedRemainder = 0;
    if (justified_ && visibleCount > 1) {
        const int itemWidth = items_.first()->sizeHint().width();
        const int spacing = horizontalSpacing();
        // A column pitch of 0 or less (zero-width items without spacing, or a
        // style that gives no spacing) fits no further column.
        const int pitch = spacing + itemWidth;
        const int fit = pitch > 0 ? (width - itemWidth) / pitch : 0;
        const int columnsThatFit = std::max(fit, 0) + 1;
        const int rows = (visibleCount - 1 + columnsThatFit) / columnsThatFit;
        const int columns = (visibleCount - 1 + rows) / rows;
        if (columns > 1) {
            justifiedGap = (width - columns * itemWidth) / (columns - 1);
            justifiedRemainder = (width - columns * itemWidth) % (columns - 1);
        }
    }

    int rowRemainder = justifiedRemainder;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QWidget* widget = item->widget();
        const QSize hint = item->sizeHint();

        int gapX = 0;
        if (justified_) {
            gapX = justifiedGap;
            if (rowRemainder != 0) {
                ++gapX;
                --rowRemainder;
            }
        } else {
            gapX = horizontalSpacing();
        }
        if (gapX == -1 && widget)
            gapX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);

        int gapY = verticalSpacing();
        if (gapY == -1 && widget)
            gapY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);

        int nextX = x + hint.width() + gapX;
        if (nextX - gapX > x0 + width && rowHeight > 0) {
            x = x0;
            y = y + rowHeight + gapY;
            nextX = x + hint.width() + gapX;
            rowHeight = 0;
            rowRemainder = justifiedRemainder;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight + bottom - rect.y();
}

} // namespace Zdkqt
