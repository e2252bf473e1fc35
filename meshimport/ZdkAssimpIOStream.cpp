#include "meshimport/ZdkAssimpIOStream.h"

#include "paintdata/archive/AbstractArchive.h"

#include <QIODevice>

#include <algorithm>
#include <limits>

namespace Zdk {
namespace {

// Device byte counts as element counts. A failure (-1) counts as nothing
// transferred: callers size buffers from the result.
size_t elementCount(qint64 bytes, size_t size)
{
    if (bytes <= 0)
        return 0;
    return size > 1 ? size_t(bytes) / size : size_t(bytes);
}

// size * count, or nothing when the product leaves a device's range.
bool byteCount(size_t size, size_t count, qint64& bytes)
{
    if (size != 0 && count > size_t(std::numeric_limits<qint64>::max()) / size)
        return false;
    bytes = qint64(size * count);
    return true;
}

} // namespace

ZdkAssimpIOStream::ZdkAssimpIOStream(QIODevice* device, const AbstractArchive* archive)
    : device_(device)
    , archive_(archive)
{
}

ZdkAssimpIOStream::~ZdkAssimpIOStream()
{
    if (device_ != nullptr && archive_ != nullptr)
        archive_->closeEntry(device_);
    device_ = nullptr;
}

size_t ZdkAssimpIOStream::Read(void* buffer, size_t size, size_t count)
{
    qint64 bytes = 0;
    if (device_ == nullptr || !byteCount(size, count, bytes))
        return 0;
    return elementCount(device_->read(static_cast<char*>(buffer), bytes), size);
}

size_t ZdkAssimpIOStream::Write(const void* buffer, size_t size, size_t count)
{
    qint64 bytes = 0;
    if (device_ == nullptr || !byteCount(size, count, bytes))
        return 0;
    return elementCount(device_->write(static_cast<const char*>(buffer), bytes), size);
}

aiReturn ZdkAssimpIOStream::Seek(size_t offset, aiOrigin origin)
{
    if (device_ == nullptr)
        return aiReturn_FAILURE;
    qint64 target = 0;
    switch (origin) {
    case aiOrigin_SET:
        if (offset > size_t(std::numeric_limits<qint64>::max()))
            return aiReturn_FAILURE;
        target = qint64(offset);
        break;
    case aiOrigin_CUR:
        // Readers step back with a wrapped-around unsigned offset.
        target = qint64(quint64(device_->pos()) + quint64(offset));
        break;
    case aiOrigin_END:
        if (offset > size_t(std::max<qint64>(device_->size(), 0)))
            return aiReturn_FAILURE;
        target = device_->size() - qint64(offset);
        break;
    default:
        return aiReturn_FAILURE;
    }
    if (target < 0)
        return aiReturn_FAILURE;
    return device_->seek(target) ? aiReturn_SUCCESS : aiReturn_FAILURE;
}

size_t ZdkAssimpIOStream::Tell() const
{
    return device_ != nullptr ? size_t(std::max<qint64>(device_->pos(), 0)) : 0;
}

size_t ZdkAssimpIOStream::FileSize() const
{
    return device_ != nullptr ? size_t(std::max<qint64>(device_->size(), 0)) : 0;
}

void ZdkAssimpIOStream::Flush()
{
}

} // namespace Zdk
