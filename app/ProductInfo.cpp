#include "app/ProductInfo.h"

#include "app/VersionInfo.h"

#include <QCoreApplication>

namespace Zdk {

QString productUrl(const char* address)
{
    return QCoreApplication::translate("MattraTintorUrl", address);
}

QString fullBuildVersionString()
{
    const VersionInfo info = applicationVersionInfo();
    return QStringLiteral("%1 build %2 (GCC %3, %4, OpenGL, %5)")
        .arg(info.version)
        .arg(info.buildNumber)
        .arg(QStringLiteral(__VERSION__).section(QLatin1Char(' '), 0, 0), info.architecture, info.commit);
}

QString rightsNotice()
{
    return QStringLiteral("Copyright © 2026 Corvane. All rights reserved.");
}

} // namespace Zdk
