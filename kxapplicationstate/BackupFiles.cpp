#include "kxapplicationstate/BackupFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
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
    if (!QFile::rename(target, backup))
        throw moveError(target, backup);
    if (!QFile::rename(tmp, target)) {
        QFile::rename(backup, target);
        throw moveError(tmp, target);
    }
    return backup;
}

void replaceFile(const QString& from, const QString& to)
{
    // rename(2) swaps the name over atomically: readers see the old file or
    // the new one, never a missing or partial one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw moveError(from, to);
}

} // namespace Zdk
