#pragma once
// A mouse binding's value: modifiers, buttons and a key held during the click.
#include <QDataStream>
#include <QMetaType>

namespace Zdk {

struct MouseShortcut {
    qint32 modifiers = 0;
    qint32 buttons = 0;
    qint32 key = 0;

    bool isNull() const { return modifiers == 0 && buttons == 0 && key == 0; }
    friend bool operator==(const MouseShortcut&, const MouseShortcut&) = default;
};

QDataStream& operator<<(QDataStream& stream, const MouseShortcut& shortcut);
QDataStream& operator>>(QDataStream& stream, MouseShortcut& shortcut);

// Registers "MouseShortcut" with its stream operators; later calls do nothing.
void registerMouseShortcutMetaType();

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::MouseShortcut)
