#include "resources/brushes/gnw/GnwWriter.h"

#include "resources/brushes/gnw/GnwFile.h"
#include "resources/brushes/gnw/GnwStream.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <set>

namespace Zdk::Gnw {

namespace {

constexpr std::int64_t kRowsPerChunk = 0x4000;

class Buffer
{
public:
    std::string bytes;

    void u8(std::uint8_t value) { bytes.push_back(char(value)); }
    void u16(std::uint16_t value)
    {
        u8(std::uint8_t(value >> 8));
        u8(std::uint8_t(value));
    }
    void u32(std::uint32_t value)
    {
        u16(std::uint16_t(value >> 16));
        u16(std::uint16_t(value));
    }
    void u64(std::uint64_t value)
    {
        u32(std::uint32_t(value >> 32));
        u32(std::uint32_t(value));
    }
    void raw(const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); }
    std::size_t size() const { return bytes.size(); }
    // A 32-bit length written now and patched once the content is known.
    std::size_t placeholder()
    {
        u32(0);
        return bytes.size();
    }
    void patch(std::size_t after, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[after - 4 + std::size_t(i)] = char(value >> (24 - 8 * i));
    }
    void pad4()
    {
        while (bytes.size() % 4 != 0)
            u8(0);
    }
};

// Names the key table holds, plus the value types, are written as codes;
// these five are always written as text.
std::uint32_t writtenCode(const std::string& name)
{
    static const std::set<std::string> asText{"smoothing", "opacity", "mode", "brushPreset", "height"};
    static const std::map<std::string, std::uint32_t> extra{
        {"saturate", 0x53747274}, {"bool", Type::Bool},   {"char", Type::Text},    {"int16", Type::Short},
        {"int32", Type::Long},    {"uint32", Type::Magnitude}, {"uint64", Type::Comp}, {"float", Type::Single},
        {"double", Type::Double}, {"enum", Type::Enum},   {"unit", Type::UnitFloat}, {"data", Type::RawData},
    };
    if (asText.contains(name))
        return 0;
    if (const auto found = extra.find(name); found != extra.end())
        return found->second;
    return keyCode(name);
}

void writeName(Buffer& out, const std::string& name)
{
    if (const std::uint32_t code = writtenCode(name)) {
        out.u32(0);
        out.u32(code);
        return;
    }
    out.u32(std::uint32_t(name.size()));
    out.raw(name.data(), name.size());
}

void writeText(Buffer& out, const std::string& text)
{
    const QString units = QString::fromStdString(text);
    out.u32(std::uint32_t(units.size() + 1));
    for (const QChar unit : units)
        out.u16(unit.unicode());
    out.u16(0);
}

bool writeValue(Buffer& out, const DescriptorItem& item);

bool writeObjectBody(Buffer& out, const DescriptorItem& object)
{
    writeText(out, {});
    writeName(out, object.classId);
    out.u32(std::uint32_t(object.children.size()));
    for (const DescriptorItem& member : object.children) {
        writeName(out, member.key);
        out.u32(member.type);
        if (!writeValue(out, member))
            return false;
    }
    return true;
}

bool writeValue(Buffer& out, const DescriptorItem& item)
{
    switch (item.type) {
    case Type::Object:
        return writeObjectBody(out, item);
    case Type::List:
        out.u32(std::uint32_t(item.children.size()));
        for (const DescriptorItem& element : item.children) {
            out.u32(element.type);
            if (!writeValue(out, element))
                return false;
        }
        return true;
    case Type::Text:
        writeText(out, item.text());
        return true;
    case Type::UnitFloat: {
        const std::uint32_t unit = unitCode(item.unit);
        if (unit == 0)
            return false;
        out.u32(unit);
        out.u64(std::bit_cast<std::uint64_t>(item.number()));
        return true;
    }
    case Type::Bool:
        out.u8(item.flag() ? 1 : 0);
        return true;
    case Type::Comp:
        out.u64(std::uint64_t(item.number()));
        return true;
    case Type::Double:
        out.u64(std::bit_cast<std::uint64_t>(item.number()));
        return true;
    case Type::Enum:
        writeName(out, item.unit);
        writeName(out, item.text());
        return true;
    case Type::Long:
    case Type::Magnitude:
        out.u32(std::uint32_t(item.integer()));
        return true;
    case Type::Short:
        out.u16(std::uint16_t(std::int16_t(item.number())));
        return true;
    case Type::Single:
        out.u32(std::bit_cast<std::uint32_t>(float(item.number())));
        return true;
    case Type::RawData: {
        const std::string* bytes = std::get_if<std::string>(&item.value);
        const std::string none;
        const std::string& data = bytes ? *bytes : none;
        out.u32(std::uint32_t(data.size()));
        out.raw(data.data(), data.size());
        return true;
    }
    default:
        return false;
    }
}

// PackBits of one row.
std::string packRow(const std::uint8_t* row, std::int64_t size)
{
    std::string packed;
    std::int64_t i = 0;
    while (i < size) {
        std::int64_t run = 1;
        while (i + run < size && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            packed.push_back(char(std::int8_t(1 - run)));
            packed.push_back(char(row[i]));
            i += run;
            continue;
        }
        std::int64_t literal = 1;
        while (i + literal < size && literal < 128
               && !(i + literal + 1 < size && row[i + literal] == row[i + literal + 1]))
            ++literal;
        packed.push_back(char(literal - 1));
        packed.append(reinterpret_cast<const char*>(row + i), std::size_t(literal));
        i += literal;
    }
    return packed;
}

void writeRows(Buffer& out, const ChannelImage& image, const std::vector<std::uint8_t>& channel)
{
    out.u32(std::uint32_t(image.top));
    out.u32(std::uint32_t(image.left));
    out.u32(std::uint32_t(image.bottom));
    out.u32(std::uint32_t(image.right));
    out.u16(std::uint16_t(image.depth));
    const std::int64_t rowBytes = (image.width() * image.depth + 7) / 8;
    const std::int64_t height = image.height();
    for (std::int64_t first = 0; first < height; first += kRowsPerChunk) {
        const std::int64_t rows = std::min(kRowsPerChunk, height - first);
        const std::uint8_t* chunk = channel.data() + first * rowBytes;
        std::vector<std::string> packed;
        std::int64_t packedSize = 0;
        if (image.depth <= 8) {
            for (std::int64_t row = 0; row < rows; ++row) {
                packed.push_back(packRow(chunk + row * rowBytes, rowBytes));
                packedSize += std::int64_t(packed.back().size()) + 4;
            }
        }
        if (image.depth <= 8 && packedSize < rows * rowBytes
            && std::all_of(packed.begin(), packed.end(), [](const std::string& p) { return p.size() <= 0xFFFF; })) {
            out.u8(1);
            for (const std::string& row : packed)
                out.u16(std::uint16_t(row.size()));
            for (const std::string& row : packed)
                out.raw(row.data(), row.size());
            continue;
        }
        out.u8(0);
        std::vector<std::uint8_t> rawRows(chunk, chunk + rows * rowBytes);
        if constexpr (std::endian::native == std::endian::little) {
            const int step = image.depth / 8;
            if (step > 1) {
                for (std::size_t i = 0; i + std::size_t(step) <= rawRows.size(); i += std::size_t(step))
                    std::reverse(rawRows.begin() + std::ptrdiff_t(i), rawRows.begin() + std::ptrdiff_t(i) + step);
            }
        }
        out.raw(rawRows.data(), rawRows.size());
    }
}

bool writeImageBlock(Buffer& out, const ChannelImage& image)
{
    if (image.storedChannels < 0 || image.storedChannels > kChannelSlots)
        return false;
    out.u32(3);
    const std::size_t length = out.placeholder();
    out.u32(std::uint32_t(image.top));
    out.u32(std::uint32_t(image.left));
    out.u32(std::uint32_t(image.bottom));
    out.u32(std::uint32_t(image.right));
    out.u32(std::uint32_t(image.storedChannels));
    std::vector<int> slots;
    for (int i = 0; i < image.storedChannels; ++i)
        slots.push_back(i);
    slots.push_back(kUserMaskSlot);
    slots.push_back(kSheetMaskSlot);
    const std::int64_t needed = ((image.width() * image.depth + 7) / 8) * image.height();
    for (const int slot : slots) {
        const bool present = std::size_t(slot) < image.channels.size() && !image.channels[std::size_t(slot)].empty();
        if (!present) {
            out.u32(0);
            continue;
        }
        const auto& channel = image.channels[std::size_t(slot)];
        if (std::int64_t(channel.size()) < needed)
            return false;
        out.u32(1);
        const std::size_t channelLength = out.placeholder();
        out.u32(std::uint32_t(image.depth));
        writeRows(out, image, channel);
        out.patch(channelLength, std::uint32_t(out.size() - channelLength));
    }
    out.patch(length, std::uint32_t(out.size() - length));
    return true;
}

void beginSection(Buffer& out, const char (&key)[5], std::size_t& length)
{
    out.u32(fourCc("8BIM"));
    out.u32(fourCc(key));
    length = out.placeholder();
}

void endSection(Buffer& out, std::size_t length)
{
    out.patch(length, std::uint32_t(out.size() - length));
    out.pad4();
}

// The identifiers of the samples a brush object names.
void samplesNamed(const DescriptorItem& brush, std::set<std::string>& identifiers)
{
    if (brush.classId != "sampledBrush")
        return;
    if (const DescriptorItem* sampled = brush.child("sampledData"))
        identifiers.insert(sampled->text());
}

} // namespace

std::string descriptorBytes(const DescriptorItem& object)
{
    Buffer out;
    out.u32(16);
    if (!writeObjectBody(out, object))
        return {};
    return out.bytes;
}

bool writeGnwBrush(std::ostream& stream, const GnwFile& file, std::size_t presetIndex)
{
    return writeGnwBrushes(stream, file, {presetIndex});
}

bool writeGnwBrushes(std::ostream& stream, const GnwFile& file, const std::vector<std::size_t>& presetIndexes)
{
    const auto* presets = file.presets();
    if (!presets || presetIndexes.empty())
        return false;
    std::set<std::string> sampleIds;
    std::set<std::string> patternIds;
    for (const std::size_t index : presetIndexes) {
        if (index >= presets->size())
            return false;
        const DescriptorItem& preset = (*presets)[index];
        if (const DescriptorItem* brush = preset.child("brush"))
            samplesNamed(*brush, sampleIds);
        if (const DescriptorItem* dual = preset.child("dualBrush")) {
            if (const DescriptorItem* brush = dual->child("brush"))
                samplesNamed(*brush, sampleIds);
        }
        if (const DescriptorItem* texture = preset.child("texture")) {
            if (const DescriptorItem* identifier = texture->child("identifier"))
                patternIds.insert(identifier->text());
        }
    }

    Buffer out;
    out.u16(10);
    const bool pixels = file.loadPixelData;
    out.u16(pixels || file.subversion > 2 ? 2 : file.subversion);

    std::size_t section = 0;
    beginSection(out, "samp", section);
    for (const BrushSample& sample : file.samples) {
        if (!sampleIds.contains(sample.identifier))
            continue;
        const std::size_t length = out.placeholder();
        if (pixels) {
            const int mode = colorModeNumber(sample.colorMode);
            if (mode < 0 || sample.identifier.size() > 255)
                return false;
            out.u8(std::uint8_t(sample.identifier.size()));
            out.raw(sample.identifier.data(), sample.identifier.size());
            out.u16(std::uint16_t(mode));
            out.u16(std::uint16_t(sample.channelCount));
            if (!writeImageBlock(out, sample))
                return false;
        }
        out.patch(length, std::uint32_t(out.size() - length));
        out.pad4();
    }
    endSection(out, section);

    beginSection(out, "patt", section);
    for (const BrushPattern& pattern : file.patterns) {
        if (!patternIds.contains(pattern.identifier))
            continue;
        const std::size_t length = out.placeholder();
        if (pixels) {
            const int mode = colorModeNumber(pattern.colorMode);
            if (mode < 0 || pattern.identifier.size() > 255)
                return false;
            out.u32(1);
            out.u32(std::uint32_t(mode));
            out.u16(std::uint16_t(pattern.width()));
            out.u16(std::uint16_t(pattern.height()));
            writeText(out, pattern.name);
            out.u8(std::uint8_t(pattern.identifier.size()));
            out.raw(pattern.identifier.data(), pattern.identifier.size());
            if (!writeImageBlock(out, pattern))
                return false;
        }
        out.patch(length, std::uint32_t(out.size() - length));
        out.pad4();
    }
    endSection(out, section);

    beginSection(out, "desc", section);
    out.u32(16);
    DescriptorItem root = file.root;
    DescriptorItem& list = root.children.front();
    list.children.clear();
    for (const std::size_t index : presetIndexes) {
        DescriptorItem chosen = (*presets)[index];
        std::erase_if(chosen.children, [](const DescriptorItem& child) {
            return child.key == "flow" || child.key == "opacity" || child.key == "mode"
                || child.key == "foregroundColor";
        });
        list.children.push_back(std::move(chosen));
    }
    if (!writeObjectBody(out, root))
        return false;
    endSection(out, section);

    stream.write(out.bytes.data(), std::streamsize(out.bytes.size()));
    return bool(stream);
}

} // namespace Zdk::Gnw
