#include "meshimport/MapPath.h"

#include "meshimport/ZdkAssimpIOSystem.h"

#include <QByteArray>

namespace Zdk {

aiString mapPath(const char* name)
{
    aiString result;
    if (name == nullptr)
        return result;
    const QUrl url = urlFromAssimpName(name);
    const QByteArray path = url.isLocalFile() ? url.toLocalFile().toUtf8() : QByteArray(name);
    if (path.size() <= qsizetype(MAXLEN - 1))
        result.Set(std::string(path.constData(), std::size_t(path.size())));
    return result;
}

} // namespace Zdk
