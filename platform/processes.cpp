#include "platform/processes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <unistd.h>

namespace Zdk::Platform {
namespace {

bool isProcessId(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

QString executableFileName(const char* pid)
{
    char link[PATH_MAX];
    const std::string exe = std::string("/proc/") + pid + "/exe";
    const ssize_t size = ::readlink(exe.c_str(), link, sizeof(link) - 1);
    if (size <= 0)
        return {};
    QString path = QString::fromLocal8Bit(link, int(size));
    // A running program whose file was replaced keeps its old name with this mark.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool askFileManager(const QString& path, bool isFolder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"),
        isFolder ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

std::optional<int> countProcessesByExecutableName(const QString& nameFragment)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return std::nullopt;
    int count = 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (!isProcessId(entry->d_name))
            continue;
        const QString name = executableFileName(entry->d_name);
        if (!name.isEmpty() && name.contains(nameFragment))
            ++count;
    }
    ::closedir(proc);
    return count;
}

bool revealInFileManager(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    if (target.isEmpty())
        return false;
    const bool isFolder = info.isDir();
    if (askFileManager(target, isFolder))
        return true;
    // No file manager on the bus: open the folder itself with the desktop's default handler.
    const QString folder = isFolder ? target : QFileInfo(target).absolutePath();
    return QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
}

} // namespace Zdk::Platform
