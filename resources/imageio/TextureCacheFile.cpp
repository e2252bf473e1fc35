// The program's own single-image file: a header map, the pixel rows (plain or
// as one LZ4 block) and the ICC profile, so that reading an image back costs
// no decoding.
#include "resources/imageio/SurfaceICC.h"
#include "resources/imageio/TextureCacheHeader.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/surfaces/ImageLimits.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QRegularExpression>

#include <boost/align/aligned_alloc.hpp>
#include <lz4.h>

#include <cstdlib>
#include <algorithm>
#include <memory>
#include <optional>

namespace Zdk {

namespace {

using namespace Surfaces;

const QString kChannel = makeLogChannel("ImageFormat");
constexpr std::uint64_t kLz4InputLimit = 0x7E000000; // LZ4's largest block input
// An LZ4 block expands at most about 255 times; more announced pixels than
// that are not in the file.
constexpr std::uint64_t kLz4MaxExpansion = 256;

QString tr(const char* text)
{
    return QCoreApplication::translate("ResourceImage", text);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString corrupted()
{
    return tr("The texture has been corrupted");
}

// Bytes the device still holds, when it can tell.
std::optional<std::uint64_t> remainingBytes(const QIODevice& device)
{
    if (device.isSequential())
        return std::nullopt;
    return std::uint64_t(std::max<qint64>(0, device.size() - device.pos()));
}

bool mayHold(const QIODevice& device, std::uint64_t bytes)
{
    const auto remaining = remainingBytes(device);
    return !remaining || *remaining >= bytes;
}

bool readExactly(QIODevice& device, void* into, std::uint64_t bytes)
{
    auto* out = static_cast<char*>(into);
    while (bytes > 0) {
        const qint64 part = qint64(std::min<std::uint64_t>(bytes, std::uint64_t(1) << 30));
        const qint64 read = device.read(out, part);
        if (read <= 0)
            return false;
        out += read;
        bytes -= std::uint64_t(read);
    }
    return true;
}

// Reads `bytes` bytes, growing the buffer as they arrive rather than by what
// a header announced.
bool readAnnounced(QIODevice& device, std::uint64_t bytes, std::vector<std::uint8_t>& out)
{
    constexpr std::uint64_t step = std::uint64_t(1) << 24;
    out.clear();
    while (out.size() < bytes) {
        const std::size_t at = out.size();
        out.resize(at + std::size_t(std::min(step, bytes - at)));
        if (!readExactly(device, out.data() + at, out.size() - at))
            return false;
    }
    return true;
}

// Writes everything; the text of a short write goes into `error`.
bool writeAll(QIODevice& device, const void* data, std::uint64_t bytes, QString* error)
{
    const auto* in = static_cast<const char*>(data);
    std::uint64_t left = bytes;
    while (left > 0) {
        const qint64 part = qint64(std::min<std::uint64_t>(left, std::uint64_t(1) << 30));
        const qint64 written = device.write(in, part);
        if (written <= 0)
            break;
        in += written;
        left -= std::uint64_t(written);
    }
    if (left == 0)
        return true;
    QString text = tr("Can't fully save the image, check if you have sufficient available space");
    if (!device.errorString().isEmpty() && device.errorString() != QLatin1String("Unknown error"))
        text += QStringLiteral(": ") + device.errorString();
    setError(error, text);
    return false;
}

// The code of the older seven-format enumeration to its name.
QString versionOneFormatName(int code)
{
    static const char* const names[] = {"LUM8", "RGBA8", "BGRA8", "LUM16", "RGBA16", "LUM32F", "RGBA32F"};
    return code >= 1 && code <= 7 ? QString::fromLatin1(names[code - 1]) : QStringLiteral("Unknown");
}

bool writePacked(const SurfaceICC& image, QIODevice* device, QString* error)
{
    const Surface& surface = image.surface;
    if (!device->isOpen() || !device->isWritable()) {
        setError(error, tr("Can't write image data"));
        return false;
    }
    if (surface.pitch() != std::int64_t(surface.rowBytes()))
        return false;
    const SurfaceLayout& layout = surface.layout;
    QVariantMap header;
    header[QStringLiteral("version")] = QStringLiteral("v%1").arg(2);
    header[QStringLiteral("width")] = layout.width;
    header[QStringLiteral("height")] = layout.height;
    header[QStringLiteral("pitch")] = qlonglong(layout.pitch);
    header[QStringLiteral("format")] = pixelFormatName(layout.format);
    header[QStringLiteral("alphaFormat")] = qint32(layout.alphaFormat);
    header[QStringLiteral("colorSpace")] = qint32(layout.colorSpace);
    header[QStringLiteral("flags")] = layout.flags;

    const std::uint64_t rawSize = std::uint64_t(layout.height) * std::uint64_t(layout.pitch);
    std::unique_ptr<char[]> compressed;
    int compressedSize = 0;
    if (rawSize < kLz4InputLimit) {
        const int bound = LZ4_compressBound(int(rawSize));
        compressed.reset(new char[std::size_t(bound)]);
        compressedSize =
            LZ4_compress_default(reinterpret_cast<const char*>(surface.data), compressed.get(), int(rawSize), bound);
        if (compressedSize <= 0 || std::uint64_t(compressedSize) >= rawSize)
            compressed.reset();
        else
            header[QStringLiteral("dataSizeLZ4")] = qulonglong(compressedSize);
    }
    header[QStringLiteral("compression")] = compressed ? QStringLiteral("lz4") : QStringLiteral("raw");
    header[QStringLiteral("dataSizeRaw")] = qulonglong(rawSize);
    header[QStringLiteral("ICCdataSize")] = quint32(image.icc.size());

    TextureCacheHeader::write(*device, header);
    bool complete = compressed ? writeAll(*device, compressed.get(), std::uint64_t(compressedSize), error)
                               : writeAll(*device, surface.data, rawSize, error);
    if (!image.icc.empty())
        complete = writeAll(*device, image.icc.data(), image.icc.size(), error) && complete;
    return complete;
}

} // namespace

Surface allocateSurface(const SurfaceLayout& layout)
{
    if (layout.width == 0 || layout.height == 0 || layout.format == PF_UNKNOWN
        || !withinImageLimits(layout.width, layout.height))
        return {};
    std::uint64_t rowSize = 0;
    if (__builtin_mul_overflow(std::uint64_t(pixelFormatBytesPerPixel(layout.format)), std::uint64_t(layout.width),
                               &rowSize))
        return {};
    const std::uint64_t stride =
        layout.pitch == 0 ? rowSize : std::uint64_t(layout.pitch < 0 ? -(layout.pitch + 1) + 1 : layout.pitch);
    std::uint64_t byteSize = 0;
    if (stride < rowSize || stride > std::uint64_t(INT64_MAX) || __builtin_mul_overflow(stride, std::uint64_t(layout.height), &byteSize))
        return {};
    void* block = boost::alignment::aligned_alloc(64, byteSize);
    if (block == nullptr)
        return {};
    SurfaceLayout allocated = layout;
    auto* data = static_cast<std::uint8_t*>(block);
    if (layout.pitch == 0)
        allocated.pitch = std::int64_t(stride);
    if (layout.pitch < 0)
        data += stride * (layout.height - 1);
    return Surface(data, allocated, [block] { boost::alignment::aligned_free(block); });
}

bool upgradeTextureCacheHeader(QVariantMap& header, QString* error)
{
    static const QRegularExpression versionPattern(QStringLiteral("^v([0-9]+)$"));
    const QRegularExpressionMatch match = versionPattern.match(header.value(QStringLiteral("version")).toString());
    if (!match.hasMatch()) {
        setError(error, corrupted());
        return false;
    }
    bool ok = false;
    const qulonglong version = match.captured(1).toULongLong(&ok);
    if (ok && version == 2)
        return true;
    if (ok && version == 1) {
        header[QStringLiteral("format")] = versionOneFormatName(header.value(QStringLiteral("format")).toInt());
        return true;
    }
    setError(error, ok && version > 2 ? tr("Data too recent for this software version") : corrupted());
    return false;
}

bool SurfaceICC::saveTextureCache(QIODevice* device, QString* error) const
{
    if (surface.isEmpty()) {
        setError(error, tr("Internal error, null surface"));
        return false;
    }
    if (surface.pitch() == std::int64_t(surface.rowBytes()))
        return writePacked(*this, device, error);
    // Padded or bottom-up rows are written packed, top row first.
    SurfaceLayout packedLayout = surface.layout;
    packedLayout.pitch = 0;
    SurfaceICC packed{Surface(packedLayout, surfaceAlignment), icc};
    surface.copyTo(packed.surface);
    return writePacked(packed, device, error);
}

bool saveTextureCache(QIODevice* device, const Surface& surface, QString* error)
{
    const SurfaceICC image{surface.view(), {}};
    return image.saveTextureCache(device, error);
}

bool SurfaceICC::loadTextureCache(QIODevice* device, QString* error)
{
    if (!surface.isEmpty() || device == nullptr || !device->isOpen() || !device->isReadable())
        return false;
    QVariantMap header = TextureCacheHeader::read(*device);
    if (!upgradeTextureCacheHeader(header, nullptr)) {
        setError(error, tr("Unsupported resource image (version '%1')").arg(header.value(QStringLiteral("version")).toString()));
        return false;
    }
    SurfaceLayout layout;
    layout.width = std::uint32_t(header.value(QStringLiteral("width")).toInt());
    layout.height = std::uint32_t(header.value(QStringLiteral("height")).toInt());
    layout.pitch = header.value(QStringLiteral("pitch")).toInt();
    layout.format = pixelFormatFromName(header.value(QStringLiteral("format")).toString());
    layout.alphaFormat = AlphaFormat(header.value(QStringLiteral("alphaFormat")).toInt());
    layout.colorSpace = ColorSpace(header.value(QStringLiteral("colorSpace")).toInt());
    layout.flags = header.value(QStringLiteral("flags")).toUInt();
    // A pitch of 0 stands for packed rows: the block holds that many bytes.
    if (layout.pitch == 0)
        layout.pitch = std::int64_t(std::uint64_t(pixelFormatBytesPerPixel(layout.format)) * layout.width);
    // The writer never stores rows bottom to top.
    if (layout.pitch < 0) {
        dbgError(kChannel) << "Negative pitch in a resource image header";
        setError(error, corrupted());
        return false;
    }
    const QString compression = header.value(QStringLiteral("compression")).toString();
    const bool raw = compression == QLatin1String("raw");
    const bool lz4 = !raw && compression == QLatin1String("lz4");
    if (!raw && !lz4) {
        dbgError(kChannel) << QStringLiteral("Unsupported compression mode: %1").arg(compression);
        return false;
    }
    const std::uint64_t rawSize = std::uint64_t(layout.height) * std::uint64_t(layout.pitch);
    const std::uint64_t lz4Size = header.value(QStringLiteral("dataSizeLZ4")).toUInt();
    // Refuse before allocating what the bytes that follow cannot hold.
    if (raw ? !mayHold(*device, rawSize) : (!mayHold(*device, lz4Size) || rawSize > lz4Size * kLz4MaxExpansion + 64)) {
        dbgError(kChannel) << "The pixel block is shorter than the header announces";
        setError(error, corrupted());
        return false;
    }
    Surface pixels = allocateSurface(layout);
    if (pixels.isEmpty()) {
        dbgError(kChannel) << "Surface was null due to incorrect surface description";
        return false;
    }
    if (raw) {
        if (!readExactly(*device, pixels.data, rawSize)) {
            dbgError(kChannel) << "The pixel block is shorter than the header announces";
            setError(error, corrupted());
            return false;
        }
    } else {
        std::vector<std::uint8_t> block;
        const bool complete = readAnnounced(*device, lz4Size, block) && lz4Size <= std::uint64_t(INT32_MAX);
        const int decompressed = complete && rawSize <= std::uint64_t(INT32_MAX)
            ? LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(pixels.data),
                                  int(lz4Size), int(rawSize))
            : -1;
        if (decompressed < 0 || std::uint64_t(decompressed) != rawSize) {
            dbgError(kChannel) << "Can't decompress lz4 buffer";
            setError(error, corrupted());
            return false;
        }
    }
    const std::uint64_t iccSize = header.value(QStringLiteral("ICCdataSize")).toUInt();
    if (iccSize > 0) {
        std::vector<std::uint8_t> profile;
        if (!mayHold(*device, iccSize) || !readAnnounced(*device, iccSize, profile)) {
            dbgError(kChannel) << "The ICC profile is shorter than the header announces";
            setError(error, corrupted());
            return false;
        }
        icc = std::move(profile);
    }
    surface = std::move(pixels);
    return true;
}

} // namespace Zdk
