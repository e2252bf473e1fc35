#pragma once

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/Hdf5WritePattern.h"

#include <memory>

namespace Zdk {

// An archive over one HDF5 container file (project and preset files). The
// file is opened or created when the archive registers and stays open until
// the archive is destroyed, which closes it cleanly. Entries are read whole
// when opened and written whole when their device is closed.
class Hdf5Archive : public AbstractArchive {
public:
    Hdf5Archive(const QUrl& root, ArchiveAccessMode mode,
                hdf5::WritePattern pattern = hdf5::WritePattern::InPlace);
    ~Hdf5Archive() override;

    // Opens or creates the file; may throw external_link_error.
    bool isValid() const override;
    bool isPotentiallyCorrupted() const override;

protected:
    bool entryExists(const QUrl& url) const override;
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override;
    std::optional<SharedAlignedBuffer> readEntry(const QUrl& url, std::uint64_t maxSize) const override;
    // Reads the entries one after the other, each checked on another thread
    // while the next ones are read.
    std::vector<std::optional<SharedAlignedBuffer>> readEntries(const QList<QUrl>& urls) const override;
    bool closeDevice(QIODevice* device) const override;
    // Deletes the file and starts a new, empty one.
    void clear_() override;
    // Also brings the file's open intent in line with the mode and the file's writability.
    bool isLocationReadOnly(const QUrl& url) const override;
    void reopen(bool readOnly) override;

private:
    QString localPath() const;
    void reportCorrupted(const QString& path) const;

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Zdk
