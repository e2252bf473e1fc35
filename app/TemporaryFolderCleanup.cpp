#include "app/TemporaryFolderCleanup.h"

#include "platform/owned_tree_removal.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Zdk {

int removeOwnedEntriesWithPrefix(const QDir& folder, const QString& prefix)
{
    int removed = 0;
    const QStringList names = folder.entryList({prefix + QLatin1Char('*')},
                                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(prefix)) // name filters ignore case on some platforms
            continue;
        const QString path = folder.absoluteFilePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0 || status.st_uid != ::getuid())
            continue;
        if (S_ISDIR(status.st_mode)) {
            if (Platform::removeOwnedFolderTree(path) == Platform::TreeRemoval::Removed)
                ++removed;
        } else if (::unlink(native.constData()) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace Zdk
