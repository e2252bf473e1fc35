#pragma once

#include "paintdata/archive/AbstractArchive.h"

#include <QList>
#include <QPair>

namespace Zdk {

// The entries below a URL of another archive (the parent, which must outlive
// it), presented as an archive of their own; chosen paths can be redirected to
// other places of the parent, as a preset inside a project shares the
// project's resources.
class SubArchive : public AbstractArchive {
public:
    SubArchive(const QUrl& root, AbstractArchive* parent, ArchiveAccessMode mode);

    bool isValid() const override;
    bool isPotentiallyCorrupted() const override;

    // Redirects `subUrl` (and everything below it) to `parentUrl`; relative
    // URLs are joined to the respective roots. Dropped unless the parent URL
    // lies in the parent but not in this archive, and the sub URL lies in this
    // archive. Mappings are added before the archive is shared.
    void addMapping(const QUrl& parentUrl, const QUrl& subUrl);
    // This archive's `path` is the parent's `path`.
    void shareParentEntry(const QString& path);
    QUrl mapToParent(const QUrl& url) const;

protected:
    bool entryExists(const QUrl& url) const override;
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override;
    bool closeDevice(QIODevice* device) const override;
    // Throws std::logic_error: the entries belong to the parent, whose
    // interface can only clear everything, so clearing is refused rather than
    // reported as done.
    void clear_() override;
    bool isLocationReadOnly(const QUrl& url) const override;

private:
    AbstractArchive* parent_;
    QList<QPair<QUrl, QUrl>> mappings_;
};

} // namespace Zdk
