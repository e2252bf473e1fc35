#include "app/seams/SharedWidgets.h"

#include <QApplication>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

namespace Zdk {

namespace {
KeyboardShortcutsBlocker* theBlocker = nullptr;
}

KeyboardShortcutsBlocker::KeyboardShortcutsBlocker()
{
    theBlocker = this;
}

KeyboardShortcutsBlocker::~KeyboardShortcutsBlocker()
{
    if (theBlocker == this)
        theBlocker = nullptr;
}

void KeyboardShortcutsBlocker::install()
{
    if (theBlocker != nullptr && qApp != nullptr)
        qApp->installEventFilter(theBlocker);
}

void KeyboardShortcutsBlocker::uninstall()
{
    if (theBlocker != nullptr && qApp != nullptr)
        qApp->removeEventFilter(theBlocker);
}

bool KeyboardShortcutsBlocker::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return false;
}

ScrollArea::ScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
}

void setScrollInsideContentEnabled(ScrollArea* area, bool enabled)
{
    if (area != nullptr)
        area->setScrollInsideContent(enabled);
}

void installScrollInsideContent(QAbstractScrollArea*)
{
    // The drag-to-scroll behaviour belongs to the shared widgets; nothing to do here.
}

Slider::Slider(QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(this))
    , spin_(new QDoubleSpinBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_, 1);
    layout->addWidget(spin_);
    spin_->setDecimals(3);
    spin_->setSingleStep(0.1);
    connect(spin_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Slider::valueChanged);
}

double Slider::minimum() const { return spin_->minimum(); }
void Slider::setMinimum(double value) { spin_->setMinimum(value); }
double Slider::maximum() const { return spin_->maximum(); }
void Slider::setMaximum(double value) { spin_->setMaximum(value); }
QString Slider::text() const { return label_->text(); }
void Slider::setText(const QString& text) { label_->setText(text); }
double Slider::value() const { return spin_->value(); }
void Slider::setValue(double value) { spin_->setValue(value); }

ColorButton::ColorButton(QWidget* parent)
    : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &ColorButton::pick);
    repaintSwatch();
}

void ColorButton::setValue(const ColorValue& value)
{
    value_ = value;
    repaintSwatch();
}

void ColorButton::pick()
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgbF(value_.r, value_.g, value_.b), this, dialogTitle_);
    if (!chosen.isValid())
        return;
    value_ = {float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()), value_.colorSpace};
    repaintSwatch();
    emit valueChanged();
}

void ColorButton::repaintSwatch()
{
    QPixmap swatch(32, 12);
    swatch.fill(QColor::fromRgbF(qBound(0.f, value_.r, 1.f), qBound(0.f, value_.g, 1.f), qBound(0.f, value_.b, 1.f)));
    setIcon(QIcon(swatch));
}

} // namespace Zdk
