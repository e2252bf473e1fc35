#pragma once
// Stand-ins for the shared widgets of widgets/ until that folder lands: the
// scroll area the editor's panels derive from and the texture-set size field.
// The scroll area lives in its own namespace because the shell keeps a
// stand-in of the same name.
#include <QScrollArea>
#include <QSize>
#include <QStackedWidget>

class QComboBox;

namespace Zdk {

namespace EditorSeams {

class ScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollArea(QWidget* parent = nullptr);
};

} // namespace EditorSeams

// Width and height exponents chosen separately.
class SizeWidget : public QWidget {
    Q_OBJECT
public:
    explicit SizeWidget(QWidget* parent = nullptr);
    void setRange(int minimumLog2, int maximumLog2);
    // (-1, -1) shows the fields empty.
    void setValue(const QSize& log2Size);
    QComboBox* widthBox() const { return width_; }
    QComboBox* heightBox() const { return height_; }

signals:
    void pow2SizeChanged(const QSize& log2Size);

private:
    void emitSize();

    QComboBox* width_;
    QComboBox* height_;
};

// Page 0 separate width and height, page 1 one square size (UV tiles).
class MaterialSizeWidget : public QStackedWidget {
    Q_OBJECT
public:
    explicit MaterialSizeWidget(QWidget* parent = nullptr);
    void setRange(int minimumLog2, int maximumLog2);
    // Updates both pages without signals; (-1, -1) shows the field empty.
    void setValue(const QSize& log2Size);
    void setSquareSizesOnly(bool squareOnly);

    SizeWidget* sizeWidget() const { return sizes_; }
    QComboBox* squareBox() const { return square_; }

signals:
    void pow2SizeChanged(const QSize& log2Size);

private:
    SizeWidget* sizes_;
    QComboBox* square_;
};

} // namespace Zdk
