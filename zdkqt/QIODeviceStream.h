#pragma once
// A buffered standard stream over a Qt device, so that encoders written
// against std::istream / std::ostream can read and write archive entries,
// byte-array buffers and files. The stream owns nothing: whoever created the
// Qt device opens, closes and frees it, and the device must outlive the
// stream, which flushes into it when destroyed.
#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/positioning.hpp>
#include <boost/iostreams/stream.hpp>

#include <ios>

class QIODevice;

namespace Zdk::Stream {

namespace details {

// Forwards reads, writes and seeks to a QIODevice. Copies share the device;
// input and output share one position, as the Qt device has only one.
class QIODevice_Device {
public:
    using char_type = char;
    using category = boost::iostreams::seekable_device_tag;

    explicit QIODevice_Device(QIODevice* device) noexcept
        : device_(device)
    {
    }

    // The bytes read, 0 at the end of the data, -1 on an error or when the
    // device is not readable.
    std::streamsize read(char* buffer, std::streamsize count);
    // Hands every byte to the device, in as many device writes as it takes.
    // A refused or stalled write throws std::ios_base::failure, which puts
    // the stream into its bad state; a negative count never reaches the
    // stream's buffer arithmetic.
    std::streamsize write(const char* buffer, std::streamsize count);
    // The device's position afterwards; a refused seek leaves it unchanged,
    // so callers that need to know compare positions.
    std::streampos seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir direction);

    QIODevice* device() const noexcept { return device_; }

private:
    QIODevice* device_;
};

} // namespace details

using QIODeviceStream = boost::iostreams::stream<details::QIODevice_Device>;

} // namespace Zdk::Stream
