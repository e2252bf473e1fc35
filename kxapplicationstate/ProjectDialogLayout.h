#pragma once
// The frame the new-project and project-configuration dialogs share.
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Zdk {

struct ProjectDialogLayout
{
    // The dialog's own layout: the scrolling form, then messages and buttons.
    QVBoxLayout* outer = nullptr;
    // Parent of the widgets in the form.
    QWidget* content = nullptr;
    QVBoxLayout* form = nullptr;
};

// Lays `dialog` out as a vertically scrolling form.
ProjectDialogLayout makeProjectDialogLayout(QDialog& dialog);

// Adds Ok and Cancel, accepting and rejecting `dialog`, to `layout`; returns Ok.
QPushButton* addOkCancelButtons(QDialog& dialog, QVBoxLayout& layout);

// A label the style sheet shows as the title of a section.
QLabel* sectionTitle(const QString& text, QWidget* parent);

// Names `widget` for style sheets and tests.
template<class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace Zdk
