#include "zdkqt/QIODeviceStream.h"

#include <QIODevice>

namespace Zdk::Stream::details {

std::streamsize QIODevice_Device::read(char* buffer, std::streamsize count)
{
    return device_->read(buffer, count);
}

std::streamsize QIODevice_Device::write(const char* buffer, std::streamsize count)
{
    // Offer the rest again after a short write: the stream's buffer cannot
    // keep track of two short writes in a row and would write some bytes
    // twice. A device that refuses or stops accepting bytes fails the write.
    std::streamsize written = 0;
    while (written < count) {
        const qint64 accepted = device_->write(buffer + written, count - written);
        if (accepted <= 0)
            throw std::ios_base::failure("The device refused the write: " + device_->errorString().toStdString());
        written += accepted;
    }
    return written;
}

std::streampos QIODevice_Device::seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir direction)
{
    qint64 target = offset;
    if (direction == std::ios_base::cur)
        target += device_->pos();
    else if (direction == std::ios_base::end)
        target += device_->size();
    device_->seek(target);
    return device_->pos();
}

} // namespace Zdk::Stream::details
