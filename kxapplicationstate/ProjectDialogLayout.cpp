#include "kxapplicationstate/ProjectDialogLayout.h"

#include "kxapplicationstate/seams/SharedWidgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zdk {

ProjectDialogLayout makeProjectDialogLayout(QDialog& dialog)
{
    ProjectDialogLayout layout;
    layout.outer = new QVBoxLayout(&dialog);
    layout.outer->setSpacing(defaultLayoutSpacing);
    auto* scroll = new VerticalScrollArea(&dialog);
    layout.content = new QWidget(scroll);
    scroll->setWidget(layout.content);
    layout.form = new QVBoxLayout(layout.content);
    layout.form->setSpacing(defaultLayoutSpacing);
    layout.outer->addWidget(scroll, 1);
    return layout;
}

QPushButton* addOkCancelButtons(QDialog& dialog, QVBoxLayout& layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    return buttons->button(QDialogButtonBox::Ok);
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("sectionTitle", true);
    return label;
}

} // namespace Zdk
