#pragma once
// The value of one primitive member, held outside its object.

#include "paintdata/DataTypeCode.h"
#include "paintdata/DataValueTypes.h"

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <boost/variant2/variant.hpp>

namespace Zdk {

namespace Detail {
// Matrix values come from two process-wide node pools, one per size, each
// under its own lock, so matrix primitives cost no general heap allocation.
void* allocateMatrixNode(std::size_t size);
void releaseMatrixNode(std::size_t size, void* node) noexcept;
} // namespace Detail

// Matrices live out of line so that a Primitive stays the size of a byte string.
// A box holds the only pointer to its pooled node; copies take a node of their own.
template<class M>
class BoxedMatrix
{
public:
    explicit BoxedMatrix(const M& value) : m_value(make(value)) {}
    BoxedMatrix(const BoxedMatrix& other) : m_value(other.m_value ? make(*other.m_value) : nullptr) {}
    BoxedMatrix(BoxedMatrix&& other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    BoxedMatrix& operator=(const BoxedMatrix& other)
    {
        if (this != &other) {
            M* copy = other.m_value ? make(*other.m_value) : nullptr;
            release(std::exchange(m_value, copy));
        }
        return *this;
    }
    BoxedMatrix& operator=(BoxedMatrix&& other) noexcept
    {
        if (this != &other)
            release(std::exchange(m_value, std::exchange(other.m_value, nullptr)));
        return *this;
    }
    ~BoxedMatrix() { release(m_value); }

    // Null only in a moved-from box.
    const M* get() const noexcept { return m_value; }

private:
    static M* make(const M& value)
    {
        static_assert(std::is_trivially_copyable_v<M>);
        return ::new (Detail::allocateMatrixNode(sizeof(M))) M(value);
    }
    static void release(M* value) noexcept
    {
        if (value)
            Detail::releaseMatrixNode(sizeof(M), value);
    }

    M* m_value = nullptr;
};

class Primitive
{
public:
    // Alternatives in their fixed order; the 64-bit enumeration (code 21) follows the 32-bit one.
    using Value = boost::variant2::variant<boost::variant2::monostate, float, PaintData::Float2, PaintData::Float3, PaintData::Float4,
                               std::int32_t, PaintData::Int2, PaintData::Int3, PaintData::Int4, PaintData::EnumBase,
                               PaintData::EnumBase64, bool, std::uint32_t, std::uint64_t,
                               BoxedMatrix<PaintData::Matrix3>, BoxedMatrix<PaintData::Matrix4>,
                               PaintData::DataWeakRefBase, PaintData::ByteArray>;
    static_assert(boost::variant2::variant_size_v<Value> == 18);

    Primitive() = default;
    Primitive(float value) : m_value(value) {}
    Primitive(const PaintData::Float2& value) : m_value(value) {}
    Primitive(const PaintData::Float3& value) : m_value(value) {}
    Primitive(const PaintData::Float4& value) : m_value(value) {}
    Primitive(std::int32_t value) : m_value(value) {}
    Primitive(const PaintData::Int2& value) : m_value(value) {}
    Primitive(const PaintData::Int3& value) : m_value(value) {}
    Primitive(const PaintData::Int4& value) : m_value(value) {}
    Primitive(PaintData::EnumBase value) : m_value(value) {}
    Primitive(PaintData::EnumBase64 value) : m_value(value) {}
    Primitive(bool value) : m_value(value) {}
    Primitive(std::uint32_t value) : m_value(value) {}
    Primitive(std::uint64_t value) : m_value(value) {}
    Primitive(const PaintData::Matrix3& value) : m_value(BoxedMatrix<PaintData::Matrix3>(value)) {}
    Primitive(const PaintData::Matrix4& value) : m_value(BoxedMatrix<PaintData::Matrix4>(value)) {}
    Primitive(PaintData::DataWeakRefBase value) : m_value(value) {}
    Primitive(PaintData::ByteArray value) : m_value(std::move(value)) {}
    Primitive(const char* value) : m_value(PaintData::ByteArray(value)) {}

    Primitive(const Primitive&) = default;
    Primitive& operator=(const Primitive&) = default;
    // A moved-from byte string stays a (now empty) byte string.
    Primitive(Primitive&& other) noexcept;
    Primitive& operator=(Primitive&& other) noexcept;

    // The value of a member of kind code read from its raw storage; the zero
    // value of that kind when storage is null; empty for non-primitive codes.
    static Primitive fromRaw(DataTypeCode code, const void* storage);

    // The code of the value held. A Primitive is never left without a value:
    // an assignment that fails keeps the previous one.
    DataTypeCode type() const;
    bool isEmpty() const { return m_value.index() == 0; }
    bool isMatrix3() const { return m_value.index() == 14; }
    bool isMatrix4() const { return m_value.index() == 15; }

    // Typed access; each throws DataException "DataPrimitive: type mismatch" for another code.
    const float& asFloat() const;
    const PaintData::Float2& asFloat2() const;
    const PaintData::Float3& asFloat3() const;
    const PaintData::Float4& asFloat4() const;
    const std::int32_t& asInt() const;
    const PaintData::Int2& asInt2() const;
    const PaintData::Int3& asInt3() const;
    const PaintData::Int4& asInt4() const;
    const PaintData::EnumBase& asEnum() const;
    const PaintData::EnumBase64& asEnum64() const;
    const bool& asBool() const;
    const std::uint32_t& asUInt() const;
    const std::uint64_t& asInteger64() const;
    const PaintData::Matrix3& asTypeCode13() const;
    const PaintData::Matrix4& asTypeCode14() const;
    const PaintData::DataWeakRefBase& asWeakRef() const;
    const PaintData::ByteArray& asString() const;

    // Value bytes of fixed-width values (not byte strings); null and 0 when empty.
    const void* data() const;
    std::size_t dataSize() const;

    // Writes the value into a member's storage of the same code; true when the
    // stored value changed (floats by IEEE comparison, so NaN always changes).
    bool storeInto(void* storage) const;

    const Value& value() const { return m_value; }

    friend bool operator==(const Primitive& a, const Primitive& b);

private:
    template<class T, DataTypeCode Code>
    const T& get() const;

    Value m_value;
};

} // namespace Zdk
