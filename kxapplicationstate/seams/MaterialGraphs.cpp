#include "kxapplicationstate/seams/MaterialGraphs.h"

#include <QMutex>
#include <QMutexLocker>

namespace Zdk {

namespace {

QMutex lookupMutex;
MaterialGraphLookup installedLookup;

} // namespace

void setMaterialGraphLookup(MaterialGraphLookup lookup)
{
    QMutexLocker locker(&lookupMutex);
    installedLookup = std::move(lookup);
}

std::optional<MaterialGraphDescription> findMaterialGraph(const FileUrl& url)
{
    MaterialGraphLookup lookup;
    {
        QMutexLocker locker(&lookupMutex);
        lookup = installedLookup;
    }
    return lookup ? lookup(url) : std::nullopt;
}

} // namespace Zdk
