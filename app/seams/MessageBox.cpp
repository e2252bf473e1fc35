#include "app/seams/MessageBox.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <iterator>

namespace Zdk {

namespace {
QIcon& applicationIcon()
{
    static QIcon icon;
    return icon;
}
} // namespace

QMessageBox::StandardButton execMessageBox(int kind, QWidget* parent, const QString& objectName, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(parent);
    box.setObjectName(objectName);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(buttons | defaultButton);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    switch (kind) {
    case 1: box.setIcon(QMessageBox::Information); break;
    case 2: box.setIcon(QMessageBox::Warning); break;
    case 3: box.setIcon(QMessageBox::Question); break;
    case 4: box.setIcon(QMessageBox::Critical); break;
    default: {
        QIcon icon = parent != nullptr ? parent->window()->windowIcon() : QIcon();
        if (icon.isNull())
            icon = applicationIcon();
        if (icon.isNull())
            box.setIcon(QMessageBox::Information);
        else
            box.setIconPixmap(icon.pixmap(icon.actualSize(QSize(64, 64))));
    }
    }
    return QMessageBox::StandardButton(box.exec());
}

void setApplicationIcon(const QIcon& icon)
{
    applicationIcon() = icon;
}

void repolishWidget(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

bool setStyleProperty(QWidget* widget, const char* name, const QVariant& value)
{
    if (widget->property(name) == value)
        return false;
    widget->setProperty(name, value);
    repolishWidget(widget);
    return true;
}

QColor styleColor(int role)
{
    // Accent, link blue, background, dark background, warning, light background.
    static const QRgb colours[] = {0xef4e03, 0x378ef0, 0x333333, 0x1a1a1a, 0xffb91a, 0x404040};
    const bool known = role >= 0 && role < int(std::size(colours));
    return QColor(colours[known ? role : 0]);
}

Style::StylableWidget::StylableWidget(QWidget* parent)
    : QWidget(parent)
{
}

void Style::StylableWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace Zdk
