#include "paintdata/archive/SubArchive.h"

#include "paintdata/archive/ArchiveUrls.h"
#include "zdkqt/UrlConversion.h"

#include <stdexcept>

namespace Zdk {

SubArchive::SubArchive(const QUrl& root, AbstractArchive* parent, ArchiveAccessMode mode)
    : AbstractArchive(root, mode)
    , parent_(parent)
{
}

bool SubArchive::isValid() const
{
    return parent_ && parent_->url().isParentOf(url());
}

bool SubArchive::isPotentiallyCorrupted() const
{
    return parent_ && parent_->isPotentiallyCorrupted();
}

void SubArchive::addMapping(const QUrl& parentUrl, const QUrl& subUrl)
{
    if (!parent_)
        return;
    const QUrl inParent = parent_->entryUrl(parentUrl);
    const QUrl inSub = entryUrl(subUrl);
    if (parent_->url().isParentOf(inParent) && !url().isParentOf(inParent) && url().isParentOf(inSub))
        mappings_.append({inParent, inSub});
}

void SubArchive::shareParentEntry(const QString& path)
{
    if (parent_)
        addMapping(parent_->entryUrl(QUrl(path)), entryUrl(QUrl(path)));
}

QUrl SubArchive::mapToParent(const QUrl& url) const
{
    for (const auto& [parentUrl, subUrl] : mappings_) {
        if (subUrl == url)
            return parentUrl;
        if (subUrl.isParentOf(url))
            return joinUrl(parentUrl, AbsoluteToRelative(url, subUrl));
    }
    return url;
}

bool SubArchive::entryExists(const QUrl& url) const
{
    return parent_ && parent_->containsPath(mapToParent(url));
}

QIODevice* SubArchive::openEntry(const QUrl& url, QIODevice::OpenMode mode) const
{
    return parent_ ? parent_->open(mapToParent(url), mode) : nullptr;
}

bool SubArchive::closeDevice(QIODevice* device) const
{
    if (!parent_) {
        delete device;
        return false;
    }
    return parent_->closeEntry(device);
}

void SubArchive::clear_()
{
    throw std::logic_error("A sub-archive cannot be cleared: its entries belong to its parent archive");
}

bool SubArchive::isLocationReadOnly(const QUrl& url) const
{
    return !parent_ || !parent_->isWritable(mapToParent(url));
}

} // namespace Zdk
