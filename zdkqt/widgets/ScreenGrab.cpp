#include "zdkqt/widgets/ScreenGrab.h"

#include <QScreen>

namespace Zdkqt {

QPixmap grabScreen(QScreen* screen)
{
    if (!screen)
        return {};
    const qreal ratio = screen->devicePixelRatio();
    QPixmap pixmap = screen->grabWindow(0, 0, 0, -1, -1);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace Zdkqt
