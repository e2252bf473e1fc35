#pragma once

#include "paintdata/archive/AbstractArchive.h"

#include <QString>

namespace Zdk {

// Entries are the files below a local folder (file:/// for the whole file system).
class FileSystemArchive : public AbstractArchive {
public:
    FileSystemArchive(const QUrl& root, ArchiveAccessMode mode);

    bool isValid() const override;

    // Whether clear may delete the folder at `path`: never the file-system
    // root, nor a path that leads to it through links.
    static bool isClearableFolder(const QString& path);

protected:
    bool entryExists(const QUrl& url) const override;
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override;
    bool closeDevice(QIODevice* device) const override;
    // Deletes the root folder tree; never the file-system root.
    void clear_() override;
    bool isLocationReadOnly(const QUrl& url) const override;

private:
    // The entry's local path when, with symbolic links followed, it lies in
    // the root folder; empty (with a warning) otherwise.
    QString confinedLocalPath(const QUrl& url) const;
};

} // namespace Zdk
