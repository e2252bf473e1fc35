#include "resources/imageio/PngIccProfile.h"

#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace Zdk {

namespace {

// Profiles are small; these bounds only keep a damaged file from costing much.
constexpr quint32 kMaxCompressedProfile = 16u << 20;
constexpr std::size_t kMaxProfile = 64u << 20;

std::optional<std::vector<std::uint8_t>> inflateProfile(const QByteArray& compressed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::vector<std::uint8_t> profile;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    while (status == Z_OK && profile.size() < kMaxProfile) {
        const std::size_t at = profile.size();
        profile.resize(at + 65536);
        stream.next_out = profile.data() + at;
        stream.avail_out = 65536;
        status = inflate(&stream, Z_NO_FLUSH);
        profile.resize(at + 65536 - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || profile.empty())
        return std::nullopt;
    return profile;
}

std::optional<std::vector<std::uint8_t>> findProfile(QIODevice& device)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    char head[8];
    if (device.read(head, 8) != 8 || std::memcmp(head, signature, 8) != 0)
        return std::nullopt;
    for (;;) {
        char chunk[8];
        if (device.read(chunk, 8) != 8)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(chunk);
        const QByteArray type(chunk + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > 0x7FFFFFFFu)
            return std::nullopt;
        if (type != "iCCP") {
            if (!device.seek(device.pos() + qint64(length) + 4))
                return std::nullopt;
            continue;
        }
        if (length > kMaxCompressedProfile)
            return std::nullopt;
        const QByteArray data = device.read(length);
        const int nameEnd = data.indexOf('\0');
        // A name of 1 to 79 bytes, then compression method 0 (zlib).
        if (data.size() != int(length) || nameEnd < 1 || nameEnd > 79 || nameEnd + 2 > data.size() || data[nameEnd + 1] != 0)
            return std::nullopt;
        return inflateProfile(data.mid(nameEnd + 2));
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>> readPngIccProfile(QIODevice& device)
{
    if (device.isSequential())
        return std::nullopt;
    const qint64 start = device.pos();
    std::optional<std::vector<std::uint8_t>> profile = findProfile(device);
    device.seek(start);
    return profile;
}

} // namespace Zdk
