#pragma once
// A grab of a whole screen whose logical size matches the screen's.
#include <QPixmap>

class QScreen;

namespace Zdkqt {

// Null when the screen is null or cannot be grabbed.
QPixmap grabScreen(QScreen* screen);

} // namespace Zdkqt
