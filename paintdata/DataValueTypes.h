#pragma once
// Value types of the primitive members of data classes. Each is a plain value
// whose size is the width of its member kind.

#include <array>
#include <cstdint>
#include <string>

namespace Zdk::PaintData {

using DataUid = std::uint64_t;
using ByteArray = std::string;

struct Float2
{
    float x = 0, y = 0;
    friend bool operator==(const Float2&, const Float2&) = default;
};

struct Float3
{
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Float3&, const Float3&) = default;
};

struct Float4
{
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Float4&, const Float4&) = default;
};

struct Int2
{
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Int2&, const Int2&) = default;
};

struct Int3
{
    std::int32_t x = 0, y = 0, z = 0;
    friend bool operator==(const Int3&, const Int3&) = default;
};

struct Int4
{
    std::int32_t x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Int4&, const Int4&) = default;
};

// Matrices in storage order: rows of three, resp. four, floats.
struct Matrix3
{
    std::array<float, 9> m{};
    friend bool operator==(const Matrix3&, const Matrix3&) = default;
};

struct Matrix4
{
    std::array<float, 16> m{};
    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// Untyped enumeration values, as primitives carry them.
struct EnumBase
{
    std::uint32_t value = 0;
    friend bool operator==(const EnumBase&, const EnumBase&) = default;
};

struct EnumBase64
{
    std::uint64_t value = 0;
    friend bool operator==(const EnumBase64&, const EnumBase64&) = default;
};

// A non-owning reference to another object of the same data tree, by uid; 0 is none.
// Storing the uid instead of an address keeps references valid across clones,
// undo and reloads; the data context resolves it.
struct DataWeakRefBase
{
    DataUid uid = 0;
    bool isNull() const { return uid == 0; }
    friend bool operator==(const DataWeakRefBase&, const DataWeakRefBase&) = default;
};

// The weak-reference member type; T only names the class it refers to.
template<class T>
struct DataWeakRef : DataWeakRefBase
{
    using element_type = T;
};

static_assert(sizeof(Float2) == 8 && sizeof(Float3) == 12 && sizeof(Float4) == 16);
static_assert(sizeof(Int2) == 8 && sizeof(Int3) == 12 && sizeof(Int4) == 16);
static_assert(sizeof(Matrix3) == 36 && sizeof(Matrix4) == 64);
static_assert(sizeof(EnumBase) == 4 && sizeof(EnumBase64) == 8);
static_assert(sizeof(DataWeakRefBase) == 8 && sizeof(DataWeakRef<void>) == 8);

} // namespace Zdk::PaintData
