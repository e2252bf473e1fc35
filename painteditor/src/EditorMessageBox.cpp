#include "painteditor/src/EditorMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace Zdk {

namespace {

void showModalBox(const EditorMessage& message)
{
    // Without a widget application there is nobody to show a box to.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QMessageBox box(message.kind == EditorMessage::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    message.title, message.text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(message.objectName);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

EditorMessagePresenter& presenter()
{
    static EditorMessagePresenter current;
    return current;
}

} // namespace

void showEditorMessage(const EditorMessage& message)
{
    if (presenter())
        presenter()(message);
    else
        showModalBox(message);
}

EditorMessagePresenter setEditorMessagePresenter(EditorMessagePresenter replacement)
{
    return std::exchange(presenter(), std::move(replacement));
}

QString applicationDisplayName()
{
    return QStringLiteral("Mattra 3D Tintor");
}

} // namespace Zdk
