#pragma once
// The name and version of the application and of its components, as the
// about box, the log export and the window title show them.
#include <QString>

namespace Zdk {

struct VersionInfo {
    QString name;
    QString displayName;
    QString version;
    QString preRelease;
    QString commit;
    QString architecture;
    int buildNumber = 0;
};

VersionInfo applicationVersionInfo();

} // namespace Zdk
