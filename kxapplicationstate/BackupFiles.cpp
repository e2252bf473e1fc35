#include "kxapplicationstate/BackupFiles.h"

#include "zdkqt/DurableFiles.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace Zdk {

namespace {

std::runtime_error moveError(const QString& from, const QString& to)
{
    return std::runtime_error(QStringLiteral("can't move project file '%1' to '%2'").arg(from, to).toStdString());
}

} // namespace

QString datedBackupName(const QString& path, const QDateTime& time, int n)
{
    static const QRegularExpression suffix(QStringLiteral("(?:.\\d\\d.\\d\\d.\\d\\d.\\d\\d_\\d\\d(?:\\(\\d+\\))?)?.wmr$"));
    const QString date = time.toString(QStringLiteral("yy.MM.dd.hh_mm"));
    QString base = path;
    base.remove(suffix);
    if (n == 0)
        return QStringLiteral("%1.%2.wmr").arg(base, date);
    return QStringLiteral("%1.%2(%3).wmr").arg(base, date).arg(n);
}

QString backupFilePath(const QString& path, bool useFileTime)
{
    const QDateTime time = useFileTime ? QFileInfo(path).lastModified() : QDateTime::currentDateTime();
    int n = 0;
    QString candidate = datedBackupName(path, time, n);
    while (QFileInfo::exists(candidate))
        candidate = datedBackupName(path, time, ++n);
    return QFileInfo(candidate).absoluteFilePath();
}

QString moveIntoPlace(const QString& tmp, const QString& target)
{
    const QString backup = backupFilePath(target, true);
    // The backup is a second name of the previous file, so that the project
    // file is never missing. Where the file system has no hard links the file
    // is renamed instead, and until the new one is in place only the backup
    // holds the project.
    const bool linked = linkFile(target, backup);
    if (!linked && !renameFile(target, backup))
        throw moveError(target, backup);
    if (!publishFile(tmp, target)) {
        if (linked)
            removeFile(backup);
        else
            renameFile(backup, target);
        throw moveError(tmp, target);
    }
    return backup;
}

void replaceFile(const QString& from, const QString& to)
{
    if (!publishFile(from, to))
        throw moveError(from, to);
}

} // namespace Zdk
