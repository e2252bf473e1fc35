#include "app/ZdkSplashScreen.h"

#include <QGuiApplication>

namespace Zdk {

QPixmap ZdkSplashScreen::splashPixmap(qreal ratio)
{
    if (ratio == 1.0)
        return QPixmap(QStringLiteral("style:kxpaint/images/wm_splash_750x500.png"));
    QPixmap large(QStringLiteral("style:kxpaint/images/wm_splash_1500x1000.png"));
    large.setDevicePixelRatio(2.0);
    const QSize target(qRound(ratio / 2.0 * large.width()), qRound(ratio / 2.0 * large.height()));
    QPixmap scaled = large.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

ZdkSplashScreen::ZdkSplashScreen()
{
    setPixmap(splashPixmap(qApp->devicePixelRatio()));
}

ZdkSplashScreen::~ZdkSplashScreen() = default;

} // namespace Zdk
