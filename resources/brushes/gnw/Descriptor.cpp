#include "resources/brushes/gnw/Descriptor.h"

#include "resources/brushes/gnw/GnwStream.h"

#include <QString>

#include <algorithm>
#include <map>

namespace Zdk::Gnw {

namespace {

// Deeper nesting than any real file has is refused before it exhausts the stack.
constexpr int kMaxDepth = 64;
constexpr std::uint32_t kMaxNameLength = 2048;

const std::map<std::uint32_t, std::string>& keyTable()
{
    static const std::map<std::uint32_t, std::string> table{
        {0x416E676C, "angle"},
        {0x42686E64, "behind"},
        {0x426C2020, "blue"},
        {0x426C6E4D, "blendMode"},
        {0x42726768, "brightness"},
        {0x42726E48, "burnInH"},
        {0x42726E4D, "burnInM"},
        {0x42726E53, "burnInS"},
        {0x42727368, "brush"},
        {0x4342726E, "colorBurn"},
        {0x43446467, "colorDodge"},
        {0x436C6172, "clear"},
        {0x436E7420, "count"},
        {0x4466726E, "difference"},
        {0x446D7472, "diameter"},
        {0x446E7374, "density"},
        {0x44726B6E, "darken"},
        {0x44736C76, "dissolve"},
        {0x44737474, "desaturate"},
        {0x4572546C, "eraserTool"},
        {0x45727342, "eraserBrush"},
        {0x466C6970, "flip"},
        {0x46726743, "foregroundColor"},
        {0x47726E20, "green"},
        {0x48202020, "hue"},
        {0x48534243, "hsbColor"},
        {0x48676874, "height"},
        {0x4872644C, "hardLight"},
        {0x4872646E, "hardness"},
        {0x49646E74, "identifier"},
        {0x496E7472, "interpolation"},
        {0x496E7654, "invertTexture"},
        {0x4C67686E, "lighten"},
        {0x4C6D6E73, "luminosity"},
        {0x4C6E6774, "length"},
        {0x4D642020, "mode"},
        {0x4D676345, "magicEraser"},
        {0x4D6C7470, "multiply"},
        {0x4D6E6D20, "minimum"},
        {0x4D786D20, "maximum"},
        {0x4E6D2020, "name"},
        {0x4E6F7365, "noise"},
        {0x4E726D6C, "normal"},
        {0x4F706374, "opacity"},
        {0x4F76726C, "overlay"},
        {0x5062546C, "brushPreset"},
        {0x50727320, "pressure"},
        {0x5074726E, "pattern"},
        {0x52474243, "rgbColor"},
        {0x52642020, "red"},
        {0x526E646E, "roundness"},
        {0x52707420, "repeat"},
        {0x52767274, "revert"},
        {0x53627472, "subtract"},
        {0x5363726E, "screen"},
        {0x5366744C, "softLight"},
        {0x53687020, "shape"},
        {0x536D546C, "smudgeTool"},
        {0x536D6446, "smudgeFingerPainting"},
        {0x536D6453, "smudgeSampleMerged"},
        {0x536D6F6F, "smoothing"},
        {0x5370636E, "spacing"},
        {0x53747274, "saturation"},
        {0x54687368, "threshold"},
        {0x54787443, "textureCoverage"},
        {0x54787454, "textureType"},
        {0x54787472, "texture"},
        {0x57746467, "wetEdges"},
        {0x58636C75, "exclusion"},
        {0x62565479, "brushVariantType"},
        {0x62725672, "brushVariant"},
        {0x636C5672, "colorVariant"},
        {0x66537470, "fadeSteps"},
        {0x6D785672, "mixVariant"},
        {0x6E756C6C, "null"},
        {0x6F705672, "opacityVariant"},
        {0x70725672, "flowVariant"},
        {0x737A5672, "sizeVariant"},
        {0x77745672, "wetnessVariant"},
    };
    return table;
}

const std::map<std::uint32_t, std::string>& unitTable()
{
    static const std::map<std::uint32_t, std::string> table{
        {0x2350786C, "pixel"}, {0x23507263, "percent"}, {0x23416E67, "angle"},
        {0x2352736C, "_Rsl"},  {0x23526C74, "_Rlt"},    {0x234E6E65, "none"},
    };
    return table;
}

const char* const kColorModes[] = {"bitmap", "gray", "indexed", "rgb", "cmyk", "hsl",
                                   "hsb",    "multi", "duo",    "lab", "xyz"};

std::string fourCharacterName(std::uint32_t code)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = std::uint8_t(code >> shift);
        if (byte == 0)
            break;
        name.push_back(byte & 0x80 ? ' ' : char(byte));
    }
    return name;
}

std::string nameIn(const std::map<std::uint32_t, std::string>& table, std::uint32_t code)
{
    const auto found = table.find(code);
    return found != table.end() ? found->second : fourCharacterName(code);
}

std::uint32_t codeIn(const std::map<std::uint32_t, std::string>& table, const std::string& name)
{
    for (const auto& [code, entry] : table) {
        if (entry == name)
            return code;
    }
    return 0;
}

// A length of 1 to 2048 followed by the bytes, or 0 followed by a code.
bool readLongName(GnwStream& stream, std::string& name)
{
    std::uint32_t length = 0;
    if (!stream.readU32(length) || length > kMaxNameLength)
        return false;
    if (length > 0)
        return stream.readString(name, length);
    std::uint32_t code = 0;
    if (!stream.readU32(code))
        return false;
    name = keyName(code);
    return true;
}

bool readClassHeader(GnwStream& stream, std::uint32_t version, std::string& classId)
{
    if (version >= 13) {
        std::string displayName;
        return readTextString(stream, displayName) && readLongName(stream, classId);
    }
    std::uint32_t code = 0;
    if (!stream.readU32(code))
        return false;
    classId = keyName(code);
    return true;
}

bool readKey(GnwStream& stream, std::uint32_t version, std::string& key)
{
    if (version >= 15)
        return readLongName(stream, key);
    std::uint32_t code = 0;
    if (!stream.readU32(code))
        return false;
    key = keyName(code);
    return true;
}

// Nesting guard for objects and lists.
struct Nested
{
    explicit Nested(GnwStream& stream) : m_stream(stream) { ++m_stream.depth; }
    ~Nested() { --m_stream.depth; }
    bool tooDeep() const { return m_stream.depth > kMaxDepth; }
    GnwStream& m_stream;
};

} // namespace

const DescriptorItem* DescriptorItem::child(const std::string& name) const
{
    for (const DescriptorItem& item : children) {
        if (item.key == name)
            return &item;
    }
    return nullptr;
}

double DescriptorItem::number() const
{
    return std::visit(
        [](const auto& held) -> double {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::string>)
                return 0.0;
            else
                return double(held);
        },
        value);
}

bool DescriptorItem::flag() const
{
    if (const bool* held = std::get_if<bool>(&value))
        return *held;
    return number() != 0.0;
}

const std::string& DescriptorItem::text() const
{
    static const std::string none;
    if (type != Type::Text && type != Type::Enum)
        return none;
    const std::string* held = std::get_if<std::string>(&value);
    return held ? *held : none;
}

std::string keyName(std::uint32_t code)
{
    return nameIn(keyTable(), code);
}

std::string unitName(std::uint32_t code)
{
    return nameIn(unitTable(), code);
}

std::uint32_t keyCode(const std::string& name)
{
    return codeIn(keyTable(), name);
}

std::uint32_t unitCode(const std::string& name)
{
    return codeIn(unitTable(), name);
}

std::string colorModeName(int mode)
{
    if (mode < 0 || mode >= int(std::size(kColorModes)))
        return {};
    return kColorModes[mode];
}

int colorModeNumber(const std::string& name)
{
    const auto found = std::find(std::begin(kColorModes), std::end(kColorModes), name);
    return found == std::end(kColorModes) ? -1 : int(found - std::begin(kColorModes));
}

bool readTextString(GnwStream& stream, std::string& text)
{
    std::uint32_t count = 0;
    if (!stream.readU32(count) || std::int64_t(count) * 2 > stream.remaining())
        return false;
    std::u16string units;
    units.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t unit = 0;
        if (!stream.readU16(unit))
            return false;
        if (unit != 0)
            units.push_back(char16_t(unit));
    }
    // An unpaired surrogate is no text.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    text = QString::fromUtf16(units.data(), int(units.size())).toStdString();
    return true;
}

bool readShortString(GnwStream& stream, std::string& text)
{
    std::uint8_t length = 0;
    return stream.readU8(length) && stream.readString(text, length);
}

bool readDescriptor(GnwStream& stream, std::uint32_t version, const std::string& classId, DescriptorItem& item)
{
    const Nested nested(stream);
    if (nested.tooDeep())
        return false;
    if (version == 0 && !stream.readU32(version))
        return false;
    if (version < 8 || version > 16)
        return false;
    if (version >= 14) {
        if (!readClassHeader(stream, version, item.classId))
            return false;
    } else {
        item.classId = classId;
    }
    std::uint32_t count = 0;
    // A member is at least a key and a type code.
    if (!stream.readU32(count) || std::int64_t(count) * 8 > stream.remaining())
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        DescriptorItem member;
        std::uint32_t type = 0;
        if (!readKey(stream, version, member.key) || !stream.readU32(type)
            || !readDescriptorValue(stream, version, type, member))
            return false;
        item.children.push_back(std::move(member));
    }
    return true;
}

bool readDescriptorValue(GnwStream& stream, std::uint32_t version, std::uint32_t type, DescriptorItem& item)
{
    item.type = type;
    switch (type) {
    case Type::Object: {
        if (version >= 14)
            return readDescriptor(stream, version, {}, item);
        std::string classId;
        return readClassHeader(stream, version == 13 ? 13 : 12, classId)
            && readDescriptor(stream, version, classId, item);
    }
    case Type::List: {
        const Nested nested(stream);
        std::uint32_t count = 0;
        if (nested.tooDeep() || !stream.readU32(count) || std::int64_t(count) * 5 > stream.remaining())
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            DescriptorItem element;
            std::uint32_t elementType = 0;
            if (!stream.readU32(elementType) || !readDescriptorValue(stream, version, elementType, element))
                return false;
            item.children.push_back(std::move(element));
        }
        return true;
    }
    case Type::Text: {
        std::string text;
        if (!readTextString(stream, text))
            return false;
        item.value = std::move(text);
        return true;
    }
    case Type::UnitFloat: {
        std::uint32_t unit = 0;
        double number = 0;
        if (!stream.readU32(unit) || !stream.readDouble(number))
            return false;
        item.unit = unitName(unit);
        item.value = number;
        return true;
    }
    case Type::Bool: {
        std::uint8_t byte = 0;
        if (!stream.readU8(byte))
            return false;
        item.value = byte != 0;
        return true;
    }
    case Type::Comp: {
        std::uint64_t number = 0;
        if (!stream.readU64(number))
            return false;
        item.value = number;
        return true;
    }
    case Type::Double: {
        double number = 0;
        if (!stream.readDouble(number))
            return false;
        item.value = number;
        return true;
    }
    case Type::Enum: {
        std::string enumValue;
        if (!readKey(stream, version, item.unit) || !readKey(stream, version, enumValue))
            return false;
        item.value = std::move(enumValue);
        return true;
    }
    case Type::Long:
    case Type::Magnitude: {
        std::int32_t number = 0;
        if (!stream.readI32(number))
            return false;
        item.value = number;
        return true;
    }
    case Type::Short: {
        std::int16_t number = 0;
        if (!stream.readI16(number))
            return false;
        item.value = number;
        return true;
    }
    case Type::Single: {
        float number = 0;
        if (!stream.readFloat(number))
            return false;
        item.value = number;
        return true;
    }
    case Type::RawData: {
        std::uint32_t length = 0;
        std::string bytes;
        if (!stream.readU32(length) || !stream.readString(bytes, length))
            return false;
        item.dataLength = length;
        item.value = std::move(bytes);
        return true;
    }
    default:
        return false;
    }
}

} // namespace Zdk::Gnw
