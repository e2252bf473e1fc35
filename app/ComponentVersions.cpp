#include "app/ComponentVersions.h"

#include "kxapplicationstate/scene/AutoUnwrap.h"

#include <plessa_sdk.h>

namespace Zdk {

namespace {

const QString kEngineName = QStringLiteral("Engine");
const QString kBakersName = QStringLiteral("Bakers");
const QString kAutoUnwrapName = QStringLiteral("Auto-unwrap (experimental)");

VersionInfo plessaVersion()
{
    return {QStringLiteral("plessa"),
            kAutoUnwrapName,
            QString::fromUtf8(plessa_app_version()),
            QString::fromUtf8(plessa_pre_release_version()),
            QString::fromUtf8(plessa_build_hash()),
            QStringLiteral("x86_64"),
            plessa_build_number()};
}

} // namespace

std::vector<VersionInfo> componentVersions()
{
    std::vector<VersionInfo> components;
    if (isAutoUnwrapAvailable())
        components.push_back(plessaVersion());
    return components;
}

QStringList absentComponents()
{
    // The CPU material engine and the bakers are not part of this build; each
    // moves to componentVersions, with the versions it reports, when it lands.
    QStringList absent{kEngineName, kBakersName};
    if (!isAutoUnwrapAvailable())
        absent << kAutoUnwrapName;
    return absent;
}

} // namespace Zdk
