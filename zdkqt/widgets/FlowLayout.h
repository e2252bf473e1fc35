#pragma once
// A layout that places its items left to right and wraps them into rows, so
// its height depends on its width. In justified mode the items form an even
// grid that fills the width exactly.
#include <QLayout>
#include <QList>
#include <QStyle>

namespace Zdkqt {

class FlowLayout : public QLayout {
public:
    // A negative spacing takes the style's layout spacing.
    explicit FlowLayout(int margin = -1, int horizontalSpacing = -1, int verticalSpacing = -1);
    explicit FlowLayout(QWidget* parent, int margin = -1, int horizontalSpacing = -1, int verticalSpacing = -1);
    ~FlowLayout() override;

    // Justified: every item is taken as wide as the first one, the columns are
    // balanced over the rows and the spare width is spread over the gaps.
    // Takes effect at the next geometry pass.
    void setJustified(bool justified);
    bool isJustified() const { return justified_; }

    int horizontalSpacing() const;
    int verticalSpacing() const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    int layoutItems(const QRect& rect, bool testOnly) const;
    int styleSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem*> items_;
    int horizontalSpacing_;
    int verticalSpacing_;
    bool justified_ = false;
};

} // namespace Zdkqt
