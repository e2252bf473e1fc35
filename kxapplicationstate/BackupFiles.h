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
// Keeps `target` as a dated backup and puts `tmp`, synced, in its place;
// puts the previous file back when that fails. Returns the backup; throws
// std::runtime_error "can't move project file '%1' to '%2'".
QString moveIntoPlace(const QString& tmp, const QString& target);
// Syncs `from` and renames it over `to` in one step (the previous `to` stays
// whole until then); throws std::runtime_error on failure.
void replaceFile(const QString& from, const QString& to);

} // namespace Zdk
