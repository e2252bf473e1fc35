#include "kxapplicationstate/seams/SharedWidgets.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

namespace Zdk {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QFrame(parent)
    , label_(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    text_ = text;
    elide();
}

bool ElidedLabel::setLabelProperty(const char* name, const QVariant& value)
{
    if (label_->property(name) == value)
        return false;
    label_->setProperty(name, value);
    label_->style()->unpolish(label_);
    label_->style()->polish(label_);
    label_->update();
    return true;
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    label_->setText(label_->fontMetrics().elidedText(text_, Qt::ElideRight, qMax(width(), 1)));
}

GroupWidget::GroupWidget(QWidget* parent)
    : QWidget(parent)
    , header_(new QToolButton(this))
    , help_(new InfoLabel({}, this))
    , content_(new QWidget(this))
    , contentLayout_(new QVBoxLayout(content_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setArrowType(Qt::DownArrow);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(header_);
    headerRow->addWidget(help_);
    headerRow->addStretch(1);
    help_->hide();
    layout->addLayout(headerRow);
    layout->addWidget(content_);
    connect(header_, &QToolButton::toggled, this, [this](bool checked) { setCollapsed(checked); });
}

void GroupWidget::setTitle(const QString& title)
{
    header_->setText(title);
}

void GroupWidget::setCollapsable(bool collapsable)
{
    header_->setEnabled(collapsable);
}

void GroupWidget::setHelpText(const QString& text)
{
    help_->setToolTip(text);
    help_->setVisible(!text.isEmpty());
}

QString GroupWidget::helpText() const
{
    return help_->toolTip();
}

void GroupWidget::setCollapsed(bool collapsed)
{
    if (collapsed_ == collapsed)
        return;
    collapsed_ = collapsed;
    header_->setChecked(collapsed);
    header_->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    content_->setVisible(!collapsed);
    emit this->collapsed(collapsed);
}

VerticalScrollArea::VerticalScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
}

InfoLabel::InfoLabel(const QString& tooltip, QWidget* parent)
    : QLabel(parent)
{
    setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    setToolTip(tooltip);
}

DoubleRangeValidator::DoubleRangeValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(QLocale::c());
}

} // namespace Zdk
