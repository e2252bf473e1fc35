// Upgrades of shortcut groups stored by older versions, one step per version.
#include "app/ShortcutSettingsImpl.h"

#include <QAction>
#include <QCoreApplication>

namespace Zdk {

namespace {

constexpr int Shift = Qt::ShiftModifier;
constexpr int Control = Qt::ControlModifier;
constexpr int Alt = Qt::AltModifier;
constexpr int Left = Qt::LeftButton;
constexpr int Right = Qt::RightButton;
constexpr int Middle = Qt::MiddleButton;

QKeySequence keys(const char* portable)
{
    return QKeySequence(QString::fromLatin1(portable), QKeySequence::PortableText);
}

} // namespace

void ShortcutSettings_::Impl_::discardConflicts(const QKeySequence& sequence, const QString& label)
{
    auto discard = [&](ShortcutBinding* binding) {
        if (binding->keySequence() != sequence)
            return;
        const QString text = binding->text();
        binding->clearShortcut();
        if (!label.isEmpty())
            pendingMessages.append(tr("Shortcut '%1' has been discarded due to a conflict with the '%2' shortcut")
                                       .arg(text, label));
    };
    forEachBinding(discard);
}

void ShortcutSettings_::Impl_::discardMouseConflicts(const MouseShortcut& value, const QString& label)
{
    for (MouseBinding* binding : std::as_const(mice)) {
        if (!(binding->value() == value) || binding->value().isNull())
            continue;
        const QString text = binding->text();
        binding->clearShortcut();
        if (!label.isEmpty())
            pendingMessages.append(tr("Shortcut '%1' has been discarded due to a conflict with the '%2' shortcut")
                                       .arg(text, label));
    }
}

void ShortcutSettings_::Impl_::updateDefault(const QString& name, const QKeySequence& from, const QKeySequence& to,
                                             const QString& label)
{
    ShortcutBinding* binding = actions.value(name);
    if (binding == nullptr)
        binding = modifiers.value(name);
    if (binding == nullptr) {
        discardConflicts(to, label);
        return;
    }
    if (binding->keySequence() != from)
        return;
    binding->clearShortcut();
    pendingMessages.append(tr("Shortcut '%1' has been updated from '%2' to '%3'")
                               .arg(label, from.toString(QKeySequence::PortableText),
                                    to.toString(QKeySequence::PortableText)));
    discardConflicts(to, label);
    if (auto* action = qobject_cast<ActionBinding*>(binding))
        action->setSequence(to);
    else if (auto* modifier = qobject_cast<ModifierBinding*>(binding))
        modifier->setKey(to.isEmpty() ? 0 : to[0]);
}

void ShortcutSettings_::Impl_::introduce(const QString& name, const QKeySequence& sequence, const QString& label)
{
    if (actions.contains(name) || mice.contains(name) || modifiers.contains(name))
        return;
    discardConflicts(sequence, label);
}

void ShortcutSettings_::Impl_::renameMouse(const QString& from, const QString& to)
{
    MouseBinding* old = mice.take(from);
    if (old == nullptr)
        return;
    if (mice.contains(to)) {
        delete old;
        return;
    }
    auto* moved = new MouseBinding(to, old->value());
    delete old;
    mice.insert(to, moved);
    connectBinding(moved);
}

void ShortcutSettings_::Impl_::clearAction(const QString& name)
{
    if (ActionBinding* binding = actions.value(name))
        binding->clearShortcut();
}

void ShortcutSettings_::Impl_::runUpgrades(int fromVersion)
{
    for (int step = fromVersion; step < ShortcutSettings_::currentVersion; ++step) {
        switch (step) {
        case 0: {
            renameMouse(QStringLiteral("USE_TOOL"), QStringLiteral("STROKE_FREE_FORM"));
            const bool straightLines = mice.contains(QStringLiteral("STROKE_STRAIGHT_LINES"))
                                    || mice.contains(QStringLiteral("STROKE_SNAPPED_LINES"));
            if (straightLines)
                break;
            MouseBinding* cubemap = mice.value(QStringLiteral("CUBEMAP_ROTATE"));
            if (cubemap != nullptr && cubemap->value() == MouseShortcut{Shift, Left, 0}) {
                const MouseShortcut target{Shift, Right, 0};
                bool taken = false;
                for (MouseBinding* other : std::as_const(mice))
                    taken = taken || other->value() == target;
                if (taken) {
                    cubemap->clearShortcut();
                    pendingMessages.append(tr("Shortcut for \"Rotate Environment\" has been discarded"));
                } else {
                    cubemap->setValue(target);
                    pendingMessages.append(tr("Shortcut for \"Rotate Environment\" has been set to %1").arg(cubemap->text()));
                }
            }
            for (MouseBinding* binding : std::as_const(mice)) {
                const MouseShortcut value = binding->value();
                if (value == MouseShortcut{Shift, Left, 0} || value == MouseShortcut{Control | Shift, Left, 0}) {
                    const QString text = binding->text();
                    binding->clearShortcut();
                    pendingMessages.append(tr("Shortcut %1 has been discarded").arg(text));
                }
            }
            break;
        }
        case 1:
            renameMouse(QStringLiteral("TOOL_SIZE"), QStringLiteral("TOOL_SIZE_HARDNESS"));
            renameMouse(QStringLiteral("TOOL_FLOW"), QStringLiteral("TOOL_FLOW_ROTATION"));
            delete mice.take(QStringLiteral("USE_TOOL"));
            break;
        case 2:
            if (!actions.contains(QStringLiteral("INVERT_TOOL_COLOR")))
                for (ActionBinding* binding : std::as_const(actions))
                    if (binding->keySequence() == QKeySequence(Qt::Key_X)) {
                        binding->clearShortcut();
                        pendingMessages.append(tr("Shortcut key 'X' has been reassigned to 'Invert Tool Color' action. "
                                                  "Previous action bound to key 'X' has no shortcut."));
                    }
            break;
        case 3:
            if (!mice.contains(QStringLiteral("DOF_MOUSE_CLICK")))
                discardMouseConflicts({Control, Middle, 0}, QStringLiteral("DOF focus"));
            break;
        case 4:
            discardMouseConflicts({Control | Alt, Right, 0}, QStringLiteral("material selection"));
            break;
        case 5:
            if (MouseBinding* selection = mice.value(QStringLiteral("MATERIAL_SELECTION"));
                selection != nullptr && selection->value().isNull()) {
                discardMouseConflicts({Control | Alt, Right, 0}, QString());
                selection->setValue({Control | Alt, Right, 0});
            }
            break;
        case 6:
            if (!actions.contains(QStringLiteral("DISPLAY_NEXT_ADDITIONAL_MAP")))
                for (ActionBinding* binding : std::as_const(actions))
                    if (binding->keySequence() == QKeySequence(Qt::Key_B)) {
                        binding->clearShortcut();
                        pendingMessages.append(tr("Shortcut key 'B' has been reassigned to 'Display next mesh map' "
                                                  "action. Previous action bound to key 'B' has no shortcut."));
                    }
            break;
        case 7:
            introduce(QStringLiteral("CONTINUE_ACTION"), keys("A"), tr("Resume previous stroke"));
            break;
        case 8:
            for (const char* name : {"Clone", "INVERT_MASK", "CLEAR_QUICK_MASK", "TOGGLE_QUICK_MASK_EDITION"})
                clearAction(QString::fromLatin1(name));
            introduce(QStringLiteral("clone_relative"), keys("6"), tr("Clone (relative source)"));
            introduce(QStringLiteral("clone_absolute"), keys("Ctrl+6"), tr("Clone (absolute source)"));
            introduce(QStringLiteral("quick_mask_invert"), keys("I"), tr("Invert quick mask"));
            introduce(QStringLiteral("quick_mask_idle"), keys("Y"), tr("Enable quick mask"));
            introduce(QStringLiteral("quick_mask_use"), keys("T"), tr("Edit quick mask"));
            break;
        case 9:
            introduce(QStringLiteral("SELECT_NEXT_CAMERA"), keys(">"), tr("Select next camera"));
            introduce(QStringLiteral("SELECT_PREV_CAMERA"), keys("<"), tr("Select previous camera"));
            break;
        case 10:
            updateDefault(QStringLiteral("STROKE_WITHOUT_STENCIL"), keys("W"), keys("N"), tr("Ignore stencil mask"));
            updateDefault(QStringLiteral("quick_mask_use"), keys("T"), keys("U"), tr("Edit quick mask"));
            introduce(QStringLiteral("show_hide_manipulator_action"), keys("Q"), tr("Show/Hide Triplanar Manipulator"));
            introduce(QStringLiteral("translate_mode"), keys("W"), tr("Translate tool"));
            introduce(QStringLiteral("rotate_mode"), keys("E"), tr("Rotate tool"));
            introduce(QStringLiteral("scale_mode"), keys("R"), tr("Scale tool"));
            introduce(QStringLiteral("cycle_manip_space"), keys("T"), tr("Cycle through manipulation spaces"));
            break;
        case 11:
            introduce(QStringLiteral("LayoutSwap"), keys("F4"), tr("Swap 3D/2D"));
            introduce(QStringLiteral("increase_triplanar_size"), keys("+"), tr("Increase the triplanar manipulator size"));
            introduce(QStringLiteral("decrease_triplanar_size"), keys("-"), tr("Decrease the triplanar manipulator size"));
            break;
        case 12:
            for (const char* name : {"show_hide_manipulator_action", "increase_triplanar_size", "decrease_triplanar_size"})
                clearAction(QString::fromLatin1(name));
            introduce(QStringLiteral("SHOW_HIDE_MANIPULATOR"), keys("Q"), tr("Show/Hide Triplanar Manipulator"));
            introduce(QStringLiteral("INCREASE_SIZE_MANIPULATOR"), keys("+"), tr("Increase the triplanar manipulator size"));
            introduce(QStringLiteral("DECREASE_SIZE_MANIPULATOR"), keys("-"), tr("Decrease the triplanar manipulator size"));
            break;
        case 13:
        case 14:
            introduce(QStringLiteral("surface_mode"), keys("Shift+W"), tr("Surface tool"));
            break;
        case 15:
            introduce(QStringLiteral("bakingAction"), keys("Ctrl+Shift+B"), tr("Bake Mesh Maps"));
            break;
        case 16:
            updateDefault(QStringLiteral("DEBUG_UI"), keys("Ctrl+Shift+I"), keys("Ctrl+Alt+I"), QStringLiteral("Debug UI"));
            updateDefault(QStringLiteral("quick_mask_invert"), keys("I"), keys("Ctrl+Shift+I"), tr("Invert quick mask"));
            introduce(QStringLiteral("pick_screen_color"), keys("I"), tr("Color Picker sample tool"));
            break;
        case 17:
            introduce(QStringLiteral("reimportMeshAction"), keys("Ctrl+Shift+R"), tr("Reimport mesh"));
            break;
        case 18:
            updateDefault(QStringLiteral("RELOAD_STYLE"), keys("Ctrl+Shift+R"), keys("Ctrl+Alt+R"), QStringLiteral("Reload style"));
            introduce(QStringLiteral("bakingAction"), keys("F8"), tr("Bake Mesh Maps"));
            break;
        default:
            break;
        }
    }
}

} // namespace Zdk
