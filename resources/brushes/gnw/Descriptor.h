#pragma once
// The image editor's action descriptors, in which brush presets, their tool
// options and the group hierarchy of a brush file are stored: trees of typed,
// keyed values. Four-character codes are turned into the names the rest of
// the brush import compares against.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Zdk::Gnw {

class GnwStream;

namespace Type {
inline constexpr std::uint32_t Object = 0x4F626A63;   // "Objc"
inline constexpr std::uint32_t List = 0x566C4C73;     // "VlLs"
inline constexpr std::uint32_t Text = 0x54455854;     // "TEXT"
inline constexpr std::uint32_t UnitFloat = 0x556E7446; // "UntF"
inline constexpr std::uint32_t Bool = 0x626F6F6C;     // "bool"
inline constexpr std::uint32_t Comp = 0x636F6D70;     // "comp"
inline constexpr std::uint32_t Double = 0x646F7562;   // "doub"
inline constexpr std::uint32_t Enum = 0x656E756D;     // "enum"
inline constexpr std::uint32_t Long = 0x6C6F6E67;     // "long"
inline constexpr std::uint32_t Magnitude = 0x6D61676E; // "magn"
inline constexpr std::uint32_t Short = 0x73686F72;    // "shor"
inline constexpr std::uint32_t Single = 0x73696E67;   // "sing"
inline constexpr std::uint32_t RawData = 0x74647461;  // "tdta"
inline constexpr std::uint32_t Null = 0x6E756C6C;     // "null"
} // namespace Type

// One node: an object's member or a list's element.
struct DescriptorItem
{
    using Value = std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::uint64_t, double, float,
                               std::string>;

    std::uint32_t type = Type::Null;
    // The scalar; the text of "TEXT", the value of "enum" and the bytes of "tdta" as strings.
    Value value;
    // The unit of "UntF", the enumeration type of "enum".
    std::string unit;
    std::uint32_t dataLength = 0;
    std::string key;
    std::string classId;
    std::vector<DescriptorItem> children;

    const DescriptorItem* child(const std::string& name) const;
    // The number the value holds, whatever its type; 0 for none.
    double number() const;
    std::int32_t integer() const { return std::int32_t(number()); }
    bool flag() const;
    // The text of "TEXT" and "enum" values; empty otherwise.
    const std::string& text() const;
};

// A code that no table holds becomes its four bytes, each with the top bit
// set replaced by a blank, a zero byte ending the name early.
std::string keyName(std::uint32_t code);
std::string unitName(std::uint32_t code);
// "gray", "rgb", ...; empty for a number outside the table.
std::string colorModeName(int mode);
// The colour mode's number, or -1.
int colorModeNumber(const std::string& name);
// The code of a name the key table holds, else 0.
std::uint32_t keyCode(const std::string& name);
std::uint32_t unitCode(const std::string& name);

// A descriptor body into `item` (class and children); a version of 0 reads
// the version first. Versions 8 to 16 are read; members are appended.
bool readDescriptor(GnwStream& stream, std::uint32_t version, const std::string& classId, DescriptorItem& item);
bool readDescriptorValue(GnwStream& stream, std::uint32_t version, std::uint32_t type, DescriptorItem& item);
// A count of UTF-16 units and the units (zero units dropped), as UTF-8.
bool readTextString(GnwStream& stream, std::string& text);
bool readShortString(GnwStream& stream, std::string& text);

} // namespace Zdk::Gnw
