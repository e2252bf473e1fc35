#pragma once
// The three manipulator shortcuts that the viewport editors share: one set of
// actions, bound in the shortcut preferences, connected to every editor that
// has a manipulator.
#include <QString>

class QAction;
class QObject;

namespace Zdk {

class ShortcutSettings_;

struct ManipulatorActions {
    QAction* showHide = nullptr;
    QAction* increaseSize = nullptr;
    QAction* decreaseSize = nullptr;
};

// The actions are children of parent and registered with the shortcut preferences.
ManipulatorActions createManipulatorActions(ShortcutSettings_& shortcuts, QObject* parent);

enum class ManipulatorSlots { All, VisibilityOnly };

// Connects the actions to the editor's slots "toggleManipulatorVisibility",
// "increaseManipulatorSize" and "decreaseManipulatorSize"; a slot the editor
// does not have is left out. Returns the number of connections made.
int connectManipulatorActions(const ManipulatorActions& actions, QObject* editor, ManipulatorSlots which);

} // namespace Zdk
