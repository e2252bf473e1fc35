#pragma once
// The device of one archive entry, handed back to its archive when it goes:
// some archives store the written bytes only then, so a device from an
// archive is never deleted directly.
#include <QIODevice>
#include <QUrl>

#include <stdexcept>
#include <string>

namespace Zdk {

class AbstractArchive;

class iodevice_error : public std::exception {
public:
    explicit iodevice_error(std::string message)
        : message_(std::move(message))
    {
    }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class ArchiveDevice {
public:
    struct ReadOnlyTag {};
    static constexpr ReadOnlyTag readOnly{};

    ArchiveDevice() = default;
    // Opens the entry through the archive's `open`; a null archive opens nothing.
    ArchiveDevice(AbstractArchive* archive, const QUrl& url, QIODevice::OpenMode mode);
    // For archives that must not be written: opens nothing for a write mode.
    ArchiveDevice(ReadOnlyTag, AbstractArchive* archive, const QUrl& url, QIODevice::OpenMode mode);
    ArchiveDevice(ArchiveDevice&& other) noexcept;
    // Closes its own entry first, as close() does (and may throw as it does).
    ArchiveDevice& operator=(ArchiveDevice&& other);
    ArchiveDevice(const ArchiveDevice&) = delete;
    ArchiveDevice& operator=(const ArchiveDevice&) = delete;
    // As close(), but a failure while an exception is propagating is dropped.
    ~ArchiveDevice() noexcept(false);

    bool isOpen() const;
    QIODevice* device() const { return device_; }
    QIODevice* operator->() const { return device_; }

    // Hands the device back to its archive; throws iodevice_error when the
    // archive could not close it properly (written bytes may be lost).
    void close();

private:
    QIODevice* device_ = nullptr;
    AbstractArchive* archive_ = nullptr;
};

} // namespace Zdk
