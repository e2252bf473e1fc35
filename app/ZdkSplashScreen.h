#pragma once
#include <QPixmap>
#include <QSplashScreen>

namespace Zdk {

// The product image at 750 by 500 device-independent pixels, sharp on
// high-density screens.
class ZdkSplashScreen : public QSplashScreen {
public:
    ZdkSplashScreen();
    ~ZdkSplashScreen() override;

    // The pixmap for a device pixel ratio (exposed for tests).
    static QPixmap splashPixmap(qreal ratio);
};

} // namespace Zdk
