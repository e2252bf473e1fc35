#include "zdkqt/QIODevice_AlignedBuffer.h"

#include <algorithm>
#include <cstring>

namespace Zdk {

QIODevice_AlignedBuffer::QIODevice_AlignedBuffer(AlignedByteVector* vector, QObject* parent)
    : QIODevice(parent)
    , m_vector(vector)
{
}

bool QIODevice_AlignedBuffer::open(OpenMode mode)
{
    if (mode & (Append | Truncate))
        mode |= WriteOnly;
    if (mode & Truncate)
        m_vector->clear();
    return QIODevice::open(mode | Unbuffered);
}

qint64 QIODevice_AlignedBuffer::size() const
{
    return qint64(m_vector->size());
}

bool QIODevice_AlignedBuffer::seek(qint64 pos)
{
    if (pos < 0)
        return false;
    const auto oldSize = m_vector->size();
    if (std::uint64_t(pos) > oldSize) {
        if (!isWritable())
            return false;
        m_vector->resize(std::size_t(pos));
        std::fill(m_vector->begin() + std::ptrdiff_t(oldSize), m_vector->end(), std::uint8_t(0));
    }
    return QIODevice::seek(pos);
}

bool QIODevice_AlignedBuffer::canReadLine() const
{
    if (!isOpen())
        return false;
    const qint64 position = pos();
    if (position >= 0 && std::uint64_t(position) < m_vector->size()
        && std::find(m_vector->begin() + std::ptrdiff_t(position), m_vector->end(), '\n') != m_vector->end())
        return true;
    return QIODevice::canReadLine();
}

qint64 QIODevice_AlignedBuffer::readData(char* data, qint64 maxSize)
{
    const qint64 position = pos();
    const qint64 count = std::min(maxSize, size() - position);
    if (count <= 0 || position < 0)
        return 0;
    std::memcpy(data, m_vector->data() + position, std::size_t(count));
    return count;
}

qint64 QIODevice_AlignedBuffer::writeData(const char* data, qint64 length)
{
    if (!isOpen() || !isWritable())
        return -1;
    if (length < 1)
        return 0;
    const auto position = std::size_t(pos());
    const auto oldSize = m_vector->size();
    if (position + std::size_t(length) > oldSize) {
        m_vector->resize(position + std::size_t(length));
        // The vector may have been shortened under an open device; never let
        // the gap before the written bytes show what the allocator left there.
        if (position > oldSize)
            std::fill(m_vector->begin() + std::ptrdiff_t(oldSize), m_vector->begin() + std::ptrdiff_t(position),
                      std::uint8_t(0));
    }
    std::memcpy(m_vector->data() + position, data, std::size_t(length));
    return length;
}

AlignedByteVector readAllAligned(QIODevice& device)
{
    AlignedByteVector bytes;
    const qint64 remaining = device.size() - device.pos();
    if (!device.isReadable() || remaining < 1)
        return bytes;
    bytes.resize(std::size_t(remaining));
    const qint64 read = device.read(reinterpret_cast<char*>(bytes.data()), remaining);
    // A short read must not leave uninitialised bytes in the result.
    bytes.resize(std::size_t(std::max<qint64>(read, 0)));
    return bytes;
}

} // namespace Zdk
