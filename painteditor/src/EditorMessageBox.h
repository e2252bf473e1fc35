#pragma once
// Modal messages of the paint editor's documents. The documents live below the
// shell, so they reach the user through one replaceable presenter: by default
// a modal QMessageBox over the active window when a widget application runs;
// tests and headless runs install their own.
#include <QString>

#include <functional>

namespace Zdk {

struct EditorMessage {
    enum Kind : int { Information = 1, Critical = 4 };
    Kind kind = Information;
    QString objectName;
    QString title;
    QString text;
};

using EditorMessagePresenter = std::function<void(const EditorMessage&)>;

// Shows the message with an OK button and waits until it is closed.
void showEditorMessage(const EditorMessage& message);
// Replaces the presenter; an empty one restores the default. Returns the previous one.
EditorMessagePresenter setEditorMessagePresenter(EditorMessagePresenter presenter);

// The product name: title of the editor's messages.
QString applicationDisplayName();

} // namespace Zdk
