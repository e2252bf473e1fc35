#include "app/MouseShortcut.h"

#include <mutex>

namespace Zdk {

QDataStream& operator<<(QDataStream& stream, const MouseShortcut& shortcut)
{
    return stream << shortcut.modifiers << shortcut.buttons << shortcut.key;
}

QDataStream& operator>>(QDataStream& stream, MouseShortcut& shortcut)
{
    return stream >> shortcut.modifiers >> shortcut.buttons >> shortcut.key;
}

void registerMouseShortcutMetaType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<MouseShortcut>("MouseShortcut");
        qRegisterMetaTypeStreamOperators<MouseShortcut>("MouseShortcut");
    });
}

} // namespace Zdk
