#include "resources/brushes/gnw/BrushSamples.h"

#include "resources/brushes/gnw/Descriptor.h"
#include "resources/brushes/gnw/GnwFile.h"
#include "resources/brushes/gnw/GnwStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Zdk::Gnw {

namespace {

constexpr std::int64_t kRowsPerChunk = 0x4000;
// No brush tip or pattern is larger; a larger one is a damaged file.
constexpr std::int64_t kMaxSide = 1 << 16;

std::int64_t rowBytesOf(const ChannelImage& image)
{
    return (image.width() * image.depth + 7) / 8;
}

// 16- and 32-bit values come big-endian; the machine wants its own order.
void toMachineOrder(std::uint8_t* values, std::int64_t bytes, int depth)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (depth == 16) {
            for (std::int64_t i = 0; i + 1 < bytes; i += 2)
                std::swap(values[i], values[i + 1]);
        } else if (depth == 32) {
            for (std::int64_t i = 0; i + 3 < bytes; i += 4) {
                std::swap(values[i], values[i + 3]);
                std::swap(values[i + 1], values[i + 2]);
            }
        }
    }
}

// Unpacks one PackBits row; false when it overfills the row or runs out of input.
bool unpackRow(const std::uint8_t* input, std::int64_t inputSize, std::uint8_t* row, std::int64_t rowBytes)
{
    std::int64_t in = 0;
    std::int64_t out = 0;
    while (out < rowBytes) {
        if (in >= inputSize)
            return false;
        const auto header = std::int8_t(input[in++]);
        if (header >= 0) {
            const std::int64_t count = std::int64_t(header) + 1;
            if (out + count > rowBytes || in + count > inputSize)
                return false;
            std::memcpy(row + out, input + in, std::size_t(count));
            in += count;
            out += count;
        } else if (header != -128) {
            const std::int64_t count = 1 - std::int64_t(header);
            if (out + count > rowBytes || in >= inputSize)
                return false;
            std::memset(row + out, input[in++], std::size_t(count));
            out += count;
        }
    }
    return true;
}

void padSlots(ChannelImage& image, std::size_t slots)
{
    if (image.channels.size() < slots)
        image.channels.resize(slots);
}

} // namespace

const std::vector<std::uint8_t>* ChannelImage::firstChannel() const
{
    for (const auto& channel : channels) {
        if (!channel.empty())
            return &channel;
    }
    return nullptr;
}

bool readChannelRows(GnwStream& stream, ChannelImage& image, bool loadPixels)
{
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::uint16_t depth = 0;
    if (!stream.readI32(top) || !stream.readI32(left) || !stream.readI32(bottom) || !stream.readI32(right)
        || !stream.readU16(depth))
        return false;
    if (top != image.top || left != image.left || bottom != image.bottom || right != image.right || depth != image.depth)
        return false;
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const std::int64_t rowBytes = rowBytesOf(image);
    image.channelByteSize = std::uint64_t(rowBytes * height);
    image.channels.emplace_back();
    std::vector<std::uint8_t>& channel = image.channels.back();

    bool sized = false;
    for (std::int64_t first = 0; first < height; first += kRowsPerChunk) {
        const std::int64_t rows = std::min(kRowsPerChunk, height - first);
        std::uint8_t compression = 0;
        if (!stream.readU8(compression))
            return false;
        // Before anything is allocated, the rows must be there: raw rows
        // whole, packed rows at least their byte counts and a header per 128 bytes.
        const std::int64_t least = compression == 0 ? rows * rowBytes : rows * (2 + 2 * ((rowBytes + 127) / 128));
        if (least > stream.remaining())
            return false;
        if (loadPixels && !sized) {
            channel.assign(std::size_t(rowBytes * height), 0);
            sized = true;
        }
        std::uint8_t* target = loadPixels ? channel.data() + first * rowBytes : nullptr;
        if (compression == 0) {
            if (!loadPixels) {
                if (!stream.skip(rows * rowBytes))
                    return false;
                continue;
            }
            if (!stream.readBytes(target, rows * rowBytes))
                return false;
            toMachineOrder(target, rows * rowBytes, image.depth);
            continue;
        }
        std::vector<std::int64_t> counts(static_cast<std::size_t>(rows));
        std::int64_t packed = 0;
        for (auto& count : counts) {
            std::uint16_t bytes = 0;
            if (!stream.readU16(bytes))
                return false;
            count = bytes;
            packed += bytes;
        }
        if (packed > stream.remaining())
            return false;
        if (!loadPixels) {
            if (!stream.skip(packed))
                return false;
            continue;
        }
        std::vector<std::uint8_t> input(static_cast<std::size_t>(packed));
        if (!stream.readBytes(input.data(), packed))
            return false;
        std::int64_t offset = 0;
        for (std::int64_t row = 0; row < rows; ++row) {
            if (!unpackRow(input.data() + offset, counts[std::size_t(row)], target + row * rowBytes, rowBytes))
                return false;
            offset += counts[std::size_t(row)];
        }
        toMachineOrder(target, rows * rowBytes, image.depth);
    }
    return true;
}

namespace {

bool readBlockChannel(GnwStream& stream, ChannelImage& image, bool loadPixels)
{
    std::uint32_t written = 0;
    if (!stream.readU32(written))
        return false;
    if (written != 1) {
        image.channels.emplace_back();
        return true;
    }
    std::uint32_t length = 0;
    std::uint32_t depth = 0;
    if (!stream.readU32(length) || !stream.readU32(depth))
        return false;
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32)
        return false;
    image.depth = std::int32_t(depth);
    return readChannelRows(stream, image, loadPixels);
}

} // namespace

bool readImageBlock(GnwStream& stream, ChannelImage& image, bool loadPixels)
{
    std::uint32_t version = 0;
    std::uint32_t length = 0;
    if (!stream.readU32(version) || version != 3 || !stream.readU32(length) || length < 16)
        return false;
    const std::int64_t start = stream.position();
    std::uint32_t count = 0;
    if (!stream.readI32(image.top) || !stream.readI32(image.left) || !stream.readI32(image.bottom)
        || !stream.readI32(image.right) || !stream.readU32(count) || count > std::uint32_t(kColorChannelSlots))
        return false;
    image.storedChannels = std::int32_t(count);
    image.channels.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!readBlockChannel(stream, image, loadPixels))
            return false;
    }
    padSlots(image, kColorChannelSlots);
    if (!readBlockChannel(stream, image, loadPixels) || !readBlockChannel(stream, image, loadPixels))
        return false;
    return stream.position() - start == std::int64_t(length);
}

bool readSampleSection(GnwStream& stream, std::int64_t sectionEnd, GnwFile& file)
{
    std::int64_t end = sectionEnd;
    const std::int64_t sectionStart = stream.position();
    while (stream.ok() && stream.position() + 4 <= end) {
        BrushSample sample;
        std::uint32_t length = 0;
        if (!stream.readU32(length))
            return false;
        sample.dataOffset = stream.position();
        const std::int64_t dataEnd = sample.dataOffset + length;
        if (file.subversion == 0) {
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            if (!stream.readU32(a) || !stream.readU32(b))
                return false;
            end = std::int64_t(std::uint32_t(a + b));
        }
        if (!readShortString(stream, sample.identifier))
            return false;
        if (file.subversion == 2) {
            std::uint16_t mode = 0;
            std::uint16_t channels = 0;
            if (!stream.readU16(mode) || !stream.readU16(channels))
                return false;
            sample.colorMode = colorModeName(mode);
            if (sample.colorMode.empty())
                return false;
            sample.channelCount = channels;
            if (!readImageBlock(stream, sample, file.loadPixelData))
                return false;
        } else if (file.subversion < 2) {
            std::int16_t top = 0, left = 0, bottom = 0, right = 0;
            if (!stream.readI16(top) || !stream.readI16(left) || !stream.readI16(bottom) || !stream.readI16(right))
                return false;
            sample.top = top;
            sample.left = left;
            sample.bottom = bottom;
            sample.right = right;
            if (sample.width() <= 0 || sample.height() <= 0)
                return false;
            sample.depth = 8;
            if (file.subversion == 1) {
                std::uint16_t depth = 0;
                if (!stream.readU16(depth))
                    return false;
                sample.depth = depth;
            }
            if (!readChannelRows(stream, sample, file.loadPixelData))
                return false;
            sample.colorMode = "gray";
            sample.channelCount = 1;
            padSlots(sample, kChannelSlots);
        } else {
            return false;
        }
        const std::int64_t next = std::min(sectionStart + roundUp4(dataEnd - sectionStart), end);
        if (!stream.seek(std::max(next, stream.position())))
            return false;
        file.samples.push_back(std::move(sample));
    }
    return stream.ok();
}

bool readPatternSection(GnwStream& stream, std::int64_t sectionEnd, GnwFile& file)
{
    while (stream.ok() && stream.position() + 4 <= sectionEnd) {
        BrushPattern pattern;
        std::uint32_t length = 0;
        if (!stream.readU32(length))
            return false;
        pattern.dataOffset = stream.position();
        const std::int64_t next = pattern.dataOffset + roundUp4(length);
        std::uint32_t version = 0;
        std::uint32_t mode = 0;
        std::uint16_t unusedA = 0;
        std::uint16_t unusedB = 0;
        if (!stream.readU32(version) || version != 1 || !stream.readU32(mode) || !stream.readU16(unusedA)
            || !stream.readU16(unusedB) || !readTextString(stream, pattern.name)
            || !readShortString(stream, pattern.identifier))
            return false;
        if (mode == 2) {
            // Indexed-colour patterns are skipped whole.
            if (!stream.seek(std::min(next, sectionEnd)))
                return false;
            continue;
        }
        if (mode <= 10)
            pattern.colorMode = colorModeName(int(mode));
        if (!readImageBlock(stream, pattern, file.loadPixelData))
            return false;
        if (!stream.seek(std::max(std::min(next, sectionEnd), stream.position())))
            return false;
        file.patterns.push_back(std::move(pattern));
    }
    return stream.ok();
}

std::optional<BrushSample> readSampleImage(GnwStream& stream, const GnwFile& file, std::size_t index)
{
    if (index >= file.samples.size())
        return std::nullopt;
    BrushSample sample = file.samples[index];
    sample.channels.clear();
    std::string skipped;
    if (!stream.seek(sample.dataOffset))
        return std::nullopt;
    switch (file.subversion) {
    case 0:
        if (!stream.skip(8) || !readShortString(stream, skipped) || !stream.skip(8)
            || !readChannelRows(stream, sample, true))
            return std::nullopt;
        padSlots(sample, kChannelSlots);
        return sample;
    case 1:
        if (!readShortString(stream, skipped) || !stream.skip(10) || !readChannelRows(stream, sample, true))
            return std::nullopt;
        padSlots(sample, kChannelSlots);
        return sample;
    case 2:
        if (!readShortString(stream, skipped) || !stream.skip(4) || !readImageBlock(stream, sample, true))
            return std::nullopt;
        return sample;
    default:
        return std::nullopt;
    }
}

std::optional<BrushPattern> readPatternImage(GnwStream& stream, const GnwFile& file, std::size_t index)
{
    if (index >= file.patterns.size())
        return std::nullopt;
    BrushPattern pattern = file.patterns[index];
    pattern.channels.clear();
    std::string skipped;
    std::uint32_t units = 0;
    if (!stream.seek(pattern.dataOffset) || !stream.skip(12) || !stream.readU32(units) || !stream.skip(2 * std::int64_t(units))
        || !readShortString(stream, skipped) || !readImageBlock(stream, pattern, true))
        return std::nullopt;
    return pattern;
}

std::shared_ptr<MemoryTextureProvider> makeTextureProvider(const ChannelImage& image, bool padToPowerOfTwo)
{
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const std::vector<std::uint8_t>* value = image.firstChannel();
    if (!value || width <= 0 || height <= 0 || image.depth == 1)
        return nullptr;
    std::int64_t textureWidth = width;
    std::int64_t textureHeight = height;
    if (padToPowerOfTwo) {
        const auto powerWidth = std::int64_t(std::bit_ceil(std::uint64_t(width)));
        const auto powerHeight = std::int64_t(std::bit_ceil(std::uint64_t(height)));
        if (powerWidth * powerHeight <= 0x400000) {
            textureWidth = powerWidth;
            textureHeight = powerHeight;
        }
    }
    auto texture = std::make_shared<MemoryTextureProvider>();
    texture->width = std::int32_t(textureWidth);
    texture->height = std::int32_t(textureHeight);
    texture->pixels.assign(std::size_t(textureWidth * textureHeight), 0);
    static const std::vector<std::uint8_t> none;
    const std::size_t pixels = std::size_t(width * height);
    const auto& stored = image.channels.size() > std::size_t(kSheetMaskSlot) ? image.channels[kSheetMaskSlot] : none;
    // Channels of one block may disagree on their depth: only whole planes are read.
    const auto& mask = stored.size() >= pixels ? stored : none;
    if (value->size() < pixels * std::size_t(image.depth / 8))
        return nullptr;
    const auto pack = [](std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
        return a << 24 | b << 16 | g << 8 | r;
    };
    const bool colour = image.depth == 8 && image.channels.size() >= 3 && image.channels[0].size() >= pixels
        && image.channels[1].size() >= pixels && image.channels[2].size() >= pixels;
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y * width + x);
            std::uint32_t pixel = 0;
            if (colour) {
                std::uint32_t r = image.channels[0][at], g = image.channels[1][at], b = image.channels[2][at];
                std::uint32_t a = 255;
                if (!mask.empty()) {
                    a = mask[at];
                    r = (r * a + 127) / 255;
                    g = (g * a + 127) / 255;
                    b = (b * a + 127) / 255;
                }
                pixel = pack(r, g, b, a);
            } else if (image.depth == 8) {
                const std::uint32_t g = (*value)[at];
                pixel = pack(g, g, g, mask.empty() ? 255 : mask[at]);
            } else if (image.depth == 16) {
                std::uint16_t v = 0;
                std::memcpy(&v, value->data() + 2 * at, 2);
                const std::uint32_t g = v >> 8;
                pixel = pack(g, g, g, 255);
            } else {
                float f = 0;
                std::memcpy(&f, value->data() + 4 * at, 4);
                const std::uint32_t g = std::uint32_t(std::clamp(f * 255.0f, 0.0f, 255.0f));
                pixel = pack(g, g, g, 255);
            }
            texture->pixels[std::size_t(y * textureWidth + x)] = pixel;
        }
    }
    return texture;
}

} // namespace Zdk::Gnw
