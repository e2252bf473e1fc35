#include "app/ManipulatorActions.h"

#include "app/ShortcutSettings_.h"

#include <QAction>
#include <QMetaMethod>

namespace Zdk {

namespace {

QAction* createAction(ShortcutSettings_& shortcuts, QObject* parent, const char* name, const QString& label,
                      const QKeySequence& key)
{
    auto* action = new QAction(label, parent);
    action->setObjectName(QString::fromLatin1(name));
    shortcuts.registerAction(action, key, label);
    return action;
}

bool connectToSlot(QAction* action, QObject* editor, const char* slotSignature)
{
    if (action == nullptr || editor == nullptr)
        return false;
    const int index = editor->metaObject()->indexOfSlot(slotSignature);
    if (index < 0)
        return false;
    return static_cast<bool>(QObject::connect(action, QMetaMethod::fromSignal(&QAction::triggered), editor,
                                              editor->metaObject()->method(index)));
}

} // namespace

ManipulatorActions createManipulatorActions(ShortcutSettings_& shortcuts, QObject* parent)
{
    ManipulatorActions actions;
    actions.showHide = createAction(shortcuts, parent, "SHOW_HIDE_MANIPULATOR",
                                    QObject::tr("Show/Hide manipulator"), QKeySequence(Qt::Key_Q));
    actions.increaseSize = createAction(shortcuts, parent, "INCREASE_SIZE_MANIPULATOR",
                                        QObject::tr("Increase the manipulator size"), QKeySequence(Qt::Key_Plus));
    actions.decreaseSize = createAction(shortcuts, parent, "DECREASE_SIZE_MANIPULATOR",
                                        QObject::tr("Decrease the manipulator size"), QKeySequence(Qt::Key_Minus));
    return actions;
}

int connectManipulatorActions(const ManipulatorActions& actions, QObject* editor, ManipulatorSlots which)
{
    int connected = connectToSlot(actions.showHide, editor, "toggleManipulatorVisibility()") ? 1 : 0;
    if (which == ManipulatorSlots::All) {
        connected += connectToSlot(actions.increaseSize, editor, "increaseManipulatorSize()") ? 1 : 0;
        connected += connectToSlot(actions.decreaseSize, editor, "decreaseManipulatorSize()") ? 1 : 0;
    }
    return connected;
}

} // namespace Zdk
