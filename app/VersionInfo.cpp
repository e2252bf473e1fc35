#include "app/VersionInfo.h"

#include "kxapplicationstate/SystemInfo.h"

namespace Zdk {

VersionInfo applicationVersionInfo()
{
    const SoftwareInfo software = softwareInfo();
    return {software.projectName,     software.name,           software.softwareVersion,
            software.softwareVersionName, software.sourcesVersion, software.buildArchitecture,
            int(software.buildNumber)};
}

} // namespace Zdk
