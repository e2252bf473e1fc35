#pragma once

namespace Zdk {

// The top-level menus; SendTo stands for the two send-to menus.
enum class ApplicationMenu : int { File = 0, Edit = 1, Mode = 2, Window = 3, Viewport = 4, Help = 5, SendTo = 6 };

// Where addAction puts an action: a menu and a group inside it.
enum ActionLocation : int {
    FILE_TOP = 0,
    FILE_BOTTOM = 1,
    EDIT_TOP = 2,
    EDIT_BOTTOM = 3,
    MODE_TOP = 4,
    MODE_BOTTOM = 5,
    WINDOW_TOP = 6,
    WINDOW_BOTTOM = 7,
    VIEWPORT_TOP = 8,
    VIEWPORT_BOTTOM = 9,
    HELP_TOP = 10,
    HELP_MIDDLE = 11,
    HELP_BOTTOM = 12,
    SEND_TO = 13,
};

} // namespace Zdk
