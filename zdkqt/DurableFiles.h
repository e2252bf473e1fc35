#pragma once
// Writing files so that a crash or a power cut at any moment leaves either
// the previous or the new version of a file, whole: new content is written
// under another name, synced, and only then renamed over the old one, with
// the folder synced around the rename.
//
// Every step that changes the disk is reported to an observer, which the
// fault-injection tests use to stop a process after each of them.
#include <QString>

#include <functional>

namespace Zdk {

struct FileStep {
    enum Kind {
        // Bytes written into `path` (an entry, a copy, a container closed).
        Write,
        // `path` (a file or a folder) flushed to the storage device.
        Sync,
        // `path` renamed to, or linked as, `to`.
        Rename,
        Remove,
    };
    Kind kind = Write;
    QString path;
    QString to;
};

using FileStepObserver = std::function<void(const FileStep&)>;

// Installs the process-wide observer of file steps (none by default) and
// returns the previous one. The observer runs on the thread of the step.
FileStepObserver setFileStepObserver(FileStepObserver observer);
// Tells the observer, if any, that a step has just been done.
void reportFileStep(FileStep::Kind kind, const QString& path, const QString& to = QString());

// Flushes a file's content and size to the storage device. False when the
// file cannot be opened or the device reports an error, which means the bytes
// may be lost.
bool syncFile(const QString& path);
// Flushes a folder's entries (files created, renamed or removed in it). File
// systems that cannot sync a folder count as synced.
bool syncFolder(const QString& path);

// Writes a copy of the file `from` at `to`, replacing any file there; the
// file system clones the extents or copies in the kernel where it can. The
// copy is not synced. On failure nothing is left at `to`.
bool copyFileContent(const QString& from, const QString& to);

// Syncs `from` and its folder, renames it over `to` in one step (readers see
// the old file or the new one, never a missing or partial one) and syncs the
// folder again. False, with `from` left in place, when a sync before the
// rename or the rename fails; true once renamed.
bool publishFile(const QString& from, const QString& to);

// Renames `from` to `to` without syncing (see publishFile for new content).
bool renameFile(const QString& from, const QString& to);

// Gives the file `path` the second name `link` (a hard link) when the file
// system allows it; false otherwise, `path` unchanged.
bool linkFile(const QString& path, const QString& link);

// Removes a file, reporting the step.
bool removeFile(const QString& path);

// Removes the previous version of a published file once the renames in its
// folder are on the device; keeps it (false) when the folder cannot be synced.
bool retireFile(const QString& path);

} // namespace Zdk
