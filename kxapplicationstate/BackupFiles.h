#pragma once
// Names and moves of the files around a project file: dated backups and the
// replacement of a project file by a newly written one.
#include <QDateTime>
#include <QString>

namespace Zdk {

// "<base>.yy.MM.dd.hh_mm.wmr", or "...(n).wmr" for n > 0; an earlier date
// suffix and the ".wmr" extension of `path` are dropped first.
QString datedBackupName(const QString& path, const QDateTime& time, int n);
// The first dated backup name that is free, named after the file's
// modification time or the current time.
QString backupFilePath(const QString& path, bool useFileTime);
// Moves `target` to a dated backup and `tmp` to `target`; puts the previous
// file back when the second move fails. Returns the backup; throws
// std::runtime_error "can't move project file '%1' to '%2'".
QString moveIntoPlace(const QString& tmp, const QString& target);
// Renames `from` over `to` in one step (the previous `to` stays whole until
// then); throws std::runtime_error on failure.
void replaceFile(const QString& from, const QString& to);

} // namespace Zdk
