#pragma once
// Sampled brush tips and patterns: bitmaps stored as channels in image
// blocks, each channel's rows raw or run-length packed. A file listed without
// pixel data keeps where each sample and pattern starts, so that one of them
// can be decoded later from the same file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zdk::Gnw {

class GnwStream;
struct GnwFile;

// Channel slots after a complete read: 56 colour channels, then the user mask
// and the sheet mask (the transparency).
inline constexpr int kColorChannelSlots = 56;
inline constexpr int kUserMaskSlot = 56;
inline constexpr int kSheetMaskSlot = 57;
inline constexpr int kChannelSlots = 58;

struct ChannelImage
{
    std::int32_t depth = 0; // bits per value: 1, 8, 16 or 32
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::uint64_t channelByteSize = 0;
    // Rows top to bottom, (width x depth + 7) / 8 bytes each; 16- and 32-bit
    // values in the machine's byte order. An empty slot is an absent channel.
    std::vector<std::vector<std::uint8_t>> channels;
    std::string identifier;
    std::string colorMode;
    std::int32_t storedChannels = 0;
    std::int64_t dataOffset = 0;

    std::int64_t width() const { return std::int64_t(right) - left; }
    std::int64_t height() const { return std::int64_t(bottom) - top; }
    // The first slot that holds data, or null.
    const std::vector<std::uint8_t>* firstChannel() const;
};

struct BrushSample : ChannelImage
{
    std::int32_t channelCount = 0;
};

struct BrushPattern : ChannelImage
{
    std::string name;
};

// A 32-bit RGBA texture of a sample or a pattern: each word is
// alpha << 24 | blue << 16 | green << 8 | red.
struct MemoryTextureProvider
{
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t format = 2;
    std::vector<std::uint32_t> pixels;
    bool valid = true;
};

bool readSampleSection(GnwStream& stream, std::int64_t sectionEnd, GnwFile& file);
bool readPatternSection(GnwStream& stream, std::int64_t sectionEnd, GnwFile& file);
bool readImageBlock(GnwStream& stream, ChannelImage& image, bool loadPixels);
bool readChannelRows(GnwStream& stream, ChannelImage& image, bool loadPixels);

// One sample or pattern with its pixels, from a fresh read of the file that
// `file` was listed from; nothing for an index outside the lists or damaged data.
std::optional<BrushSample> readSampleImage(GnwStream& stream, const GnwFile& file, std::size_t index);
std::optional<BrushPattern> readPatternImage(GnwStream& stream, const GnwFile& file, std::size_t index);

// Null for an image without channel data (or of depth 1). Padding places the
// image in the corner of a power-of-two texture of at most 2048 x 2048.
std::shared_ptr<MemoryTextureProvider> makeTextureProvider(const ChannelImage& image, bool padToPowerOfTwo);

} // namespace Zdk::Gnw
