#include "app/meshimport/WaitDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace Zdk {

WaitDialog::WaitDialog(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , label_(new QLabel(text, this))
{
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    QTimer::singleShot(kShowDelayMs, this, [this] { show(); });
}

QString WaitDialog::labelText() const
{
    return label_->text();
}

void WaitDialog::setLabelText(const QString& text)
{
    label_->setText(text);
}

void WaitDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace Zdk
