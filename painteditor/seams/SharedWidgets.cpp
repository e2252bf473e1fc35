#include "painteditor/seams/SharedWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace Zdk {

namespace {

void fillExponents(QComboBox* box, int minimumLog2, int maximumLog2, const QString& pattern)
{
    const QSignalBlocker blocker(box);
    box->clear();
    for (int i = minimumLog2; i <= maximumLog2; ++i) {
        const QString size = QString::number(1 << i);
        box->addItem(pattern.arg(size), i);
    }
    box->setCurrentIndex(-1);
}

void showExponent(QComboBox* box, int log2)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findData(log2));
}

} // namespace

EditorSeams::ScrollArea::ScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
}

SizeWidget::SizeWidget(QWidget* parent)
    : QWidget(parent)
    , width_(new QComboBox(this))
    , height_(new QComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(width_);
    layout->addWidget(height_);
    connect(width_, qOverload<int>(&QComboBox::activated), this, &SizeWidget::emitSize);
    connect(height_, qOverload<int>(&QComboBox::activated), this, &SizeWidget::emitSize);
}

void SizeWidget::setRange(int minimumLog2, int maximumLog2)
{
    fillExponents(width_, minimumLog2, maximumLog2, QStringLiteral("%1"));
    fillExponents(height_, minimumLog2, maximumLog2, QStringLiteral("%1"));
}

void SizeWidget::setValue(const QSize& log2Size)
{
    showExponent(width_, log2Size.width());
    showExponent(height_, log2Size.height());
}

void SizeWidget::emitSize()
{
    // A size needs both exponents; an emptied field waits for the other one.
    if (width_->currentIndex() < 0 || height_->currentIndex() < 0)
        return;
    emit pow2SizeChanged(QSize(width_->currentData().toInt(), height_->currentData().toInt()));
}

MaterialSizeWidget::MaterialSizeWidget(QWidget* parent)
    : QStackedWidget(parent)
    , sizes_(new SizeWidget(this))
    , square_(new QComboBox(this))
{
    addWidget(sizes_);
    addWidget(square_);
    connect(sizes_, &SizeWidget::pow2SizeChanged, this, &MaterialSizeWidget::pow2SizeChanged);
    connect(square_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int log2 = square_->itemData(index).toInt();
        emit pow2SizeChanged(QSize(log2, log2));
    });
}

void MaterialSizeWidget::setRange(int minimumLog2, int maximumLog2)
{
    sizes_->setRange(minimumLog2, maximumLog2);
    fillExponents(square_, minimumLog2, maximumLog2, QStringLiteral("%1 x %1"));
}

void MaterialSizeWidget::setValue(const QSize& log2Size)
{
    const QSignalBlocker blocker(this);
    sizes_->setValue(log2Size);
    showExponent(square_, log2Size.width() == log2Size.height() ? log2Size.width() : -1);
}

void MaterialSizeWidget::setSquareSizesOnly(bool squareOnly)
{
    setCurrentIndex(squareOnly ? 1 : 0);
}

} // namespace Zdk
