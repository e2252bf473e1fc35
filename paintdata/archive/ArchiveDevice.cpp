#include "paintdata/archive/ArchiveDevice.h"

#include "paintdata/archive/AbstractArchive.h"

#include <exception>
#include <utility>

namespace Zdk {

ArchiveDevice::ArchiveDevice(AbstractArchive* archive, const QUrl& url, QIODevice::OpenMode mode)
    : archive_(archive)
{
    if (archive_)
        device_ = archive_->open(url, mode);
}

ArchiveDevice::ArchiveDevice(ReadOnlyTag, AbstractArchive* archive, const QUrl& url, QIODevice::OpenMode mode)
    : archive_(archive)
{
    if (archive_ && !mode.testFlag(QIODevice::WriteOnly))
        device_ = archive_->open(url, mode);
}

ArchiveDevice::ArchiveDevice(ArchiveDevice&& other) noexcept
    : device_(std::exchange(other.device_, nullptr))
    , archive_(std::exchange(other.archive_, nullptr))
{
}

ArchiveDevice& ArchiveDevice::operator=(ArchiveDevice&& other)
{
    if (this != &other) {
        close();
        device_ = std::exchange(other.device_, nullptr);
        archive_ = std::exchange(other.archive_, nullptr);
    }
    return *this;
}

ArchiveDevice::~ArchiveDevice() noexcept(false)
{
    if (std::uncaught_exceptions() > 0) {
        // A second exception would terminate the program.
        try {
            if (archive_)
                archive_->closeEntry(device_);
        } catch (...) {
        }
        return;
    }
    close();
}

bool ArchiveDevice::isOpen() const
{
    return device_ && device_->isOpen();
}

void ArchiveDevice::close()
{
    if (!archive_)
        return;
    AbstractArchive* archive = std::exchange(archive_, nullptr);
    QIODevice* device = std::exchange(device_, nullptr);
    if (!archive->closeEntry(device))
        throw iodevice_error("failed to properly close the device");
}

} // namespace Zdk
