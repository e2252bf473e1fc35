#include "paintdata/Primitive.h"

#include "paintdata/DataException.h"

#include <boost/pool/singleton_pool.hpp>

#include <cstring>
#include <mutex>

namespace Zdk {

using namespace PaintData;

namespace {

struct Matrix3PoolTag
{
};
struct Matrix4PoolTag
{
};

// Blocks start at 4096 nodes and double from there; the pools live until the
// process ends.
template<class Tag, std::size_t Size>
using MatrixPool = boost::singleton_pool<Tag, Size, boost::default_user_allocator_new_delete, std::mutex, 4096, 0>;
using Matrix3Pool = MatrixPool<Matrix3PoolTag, sizeof(Matrix3)>;
using Matrix4Pool = MatrixPool<Matrix4PoolTag, sizeof(Matrix4)>;

} // namespace

namespace Detail {

void* allocateMatrixNode(std::size_t size)
{
    void* node = size == sizeof(Matrix3) ? Matrix3Pool::malloc() : Matrix4Pool::malloc();
    if (!node)
        throw std::bad_alloc();
    return node;
}

void releaseMatrixNode(std::size_t size, void* node) noexcept
{
    if (size == sizeof(Matrix3))
        Matrix3Pool::free(node);
    else
        Matrix4Pool::free(node);
}

} // namespace Detail

namespace {

constexpr DataTypeCode codeOfAlternative[] = {
    DataType_Void, DataType_Float, DataType_Float2, DataType_Float3, DataType_Float4,
    DataType_Int, DataType_Int2, DataType_Int3, DataType_Int4, DataType_Enum,
    DataType_Enum64, DataType_Bool, DataType_UInt, DataType_UInt64,
    DataType_Matrix3, DataType_Matrix4, DataType_WeakRef, DataType_ByteArray,
};
static_assert(std::size(codeOfAlternative) == boost::variant2::variant_size_v<Primitive::Value>);

template<class T>
T readRaw(const void* storage)
{
    T value{};
    if (storage)
        std::memcpy(&value, storage, sizeof(T));
    return value;
}

// Component-wise IEEE equality: NaN differs from itself, +0 equals -0.
template<std::size_t N>
bool floatsEqual(const float* a, const float* b)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

bool valuesEqual(const Primitive::Value& a, const Primitive::Value& b)
{
    return boost::variant2::visit(
        [&b](const auto& left) -> bool {
            using T = std::decay_t<decltype(left)>;
            const T& right = boost::variant2::get<T>(b);
            if constexpr (std::is_same_v<T, boost::variant2::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, float>)
                return left == right;
            else if constexpr (std::is_same_v<T, Float2> || std::is_same_v<T, Float3> || std::is_same_v<T, Float4>)
                return floatsEqual<sizeof(T) / sizeof(float)>(&left.x, &right.x);
            else if constexpr (std::is_same_v<T, BoxedMatrix<Matrix3>> || std::is_same_v<T, BoxedMatrix<Matrix4>>) {
                if (!left.get() || !right.get())
                    return left.get() == right.get();
                using M = std::remove_cvref_t<decltype(*left.get())>;
                return floatsEqual<sizeof(M) / sizeof(float)>(left.get()->m.data(), right.get()->m.data());
            } else
                return left == right;
        },
        a);
}

} // namespace

Primitive::Primitive(Primitive&& other) noexcept : m_value(std::move(other.m_value)) {}

Primitive& Primitive::operator=(Primitive&& other) noexcept
{
    m_value = std::move(other.m_value);
    return *this;
}

Primitive Primitive::fromRaw(DataTypeCode code, const void* storage)
{
    switch (code) {
    case DataType_Float: return readRaw<float>(storage);
    case DataType_Float2: return readRaw<Float2>(storage);
    case DataType_Float3: return readRaw<Float3>(storage);
    case DataType_Float4: return readRaw<Float4>(storage);
    case DataType_Int: return readRaw<std::int32_t>(storage);
    case DataType_Int2: return readRaw<Int2>(storage);
    case DataType_Int3: return readRaw<Int3>(storage);
    case DataType_Int4: return readRaw<Int4>(storage);
    case DataType_Enum: return readRaw<EnumBase>(storage);
    case DataType_Bool: return readRaw<std::uint8_t>(storage) != 0;
    case DataType_UInt: return readRaw<std::uint32_t>(storage);
    case DataType_UInt64: return readRaw<std::uint64_t>(storage);
    case DataType_Matrix3: return readRaw<Matrix3>(storage);
    case DataType_Matrix4: return readRaw<Matrix4>(storage);
    case DataType_WeakRef: return readRaw<DataWeakRefBase>(storage);
    case DataType_ByteArray: return storage ? *static_cast<const ByteArray*>(storage) : ByteArray();
    case DataType_Enum64: return readRaw<EnumBase64>(storage);
    default: return {};
    }
}

DataTypeCode Primitive::type() const
{
    return codeOfAlternative[m_value.index()];
}

template<class T, DataTypeCode Code>
const T& Primitive::get() const
{
    if (type() != Code)
        throw DataException("DataPrimitive: type mismatch");
    return boost::variant2::get<T>(m_value);
}

const float& Primitive::asFloat() const { return get<float, DataType_Float>(); }
const Float2& Primitive::asFloat2() const { return get<Float2, DataType_Float2>(); }
const Float3& Primitive::asFloat3() const { return get<Float3, DataType_Float3>(); }
const Float4& Primitive::asFloat4() const { return get<Float4, DataType_Float4>(); }
const std::int32_t& Primitive::asInt() const { return get<std::int32_t, DataType_Int>(); }
const Int2& Primitive::asInt2() const { return get<Int2, DataType_Int2>(); }
const Int3& Primitive::asInt3() const { return get<Int3, DataType_Int3>(); }
const Int4& Primitive::asInt4() const { return get<Int4, DataType_Int4>(); }
const EnumBase& Primitive::asEnum() const { return get<EnumBase, DataType_Enum>(); }
const EnumBase64& Primitive::asEnum64() const { return get<EnumBase64, DataType_Enum64>(); }
const bool& Primitive::asBool() const { return get<bool, DataType_Bool>(); }
const std::uint32_t& Primitive::asUInt() const { return get<std::uint32_t, DataType_UInt>(); }
const std::uint64_t& Primitive::asInteger64() const { return get<std::uint64_t, DataType_UInt64>(); }
const Matrix3& Primitive::asTypeCode13() const { return *get<BoxedMatrix<Matrix3>, DataType_Matrix3>().get(); }
const Matrix4& Primitive::asTypeCode14() const { return *get<BoxedMatrix<Matrix4>, DataType_Matrix4>().get(); }
const DataWeakRefBase& Primitive::asWeakRef() const { return get<DataWeakRefBase, DataType_WeakRef>(); }
const ByteArray& Primitive::asString() const { return get<ByteArray, DataType_ByteArray>(); }

const void* Primitive::data() const
{
    return boost::variant2::visit(
        [](const auto& value) -> const void* {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, boost::variant2::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, BoxedMatrix<Matrix3>> || std::is_same_v<T, BoxedMatrix<Matrix4>>)
                return value.get();
            else if constexpr (std::is_same_v<T, ByteArray>)
                return value.data();
            else
                return &value;
        },
        m_value);
}

std::size_t Primitive::dataSize() const
{
    return dataTypeCodeWidth(type());
}

bool Primitive::storeInto(void* storage) const
{
    return boost::variant2::visit(
        [storage](const auto& value) -> bool {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, boost::variant2::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<T, ByteArray>) {
                auto& target = *static_cast<ByteArray*>(storage);
                if (target == value)
                    return false;
                target = value;
                return true;
            } else if constexpr (std::is_same_v<T, BoxedMatrix<Matrix3>> || std::is_same_v<T, BoxedMatrix<Matrix4>>) {
                using M = std::remove_cvref_t<decltype(*value.get())>;
                const M& source = *value.get();
                const M current = readRaw<M>(storage);
                const bool changed = !floatsEqual<sizeof(M) / sizeof(float)>(current.m.data(), source.m.data());
                std::memcpy(storage, &source, sizeof(M));
                return changed;
            } else if constexpr (std::is_same_v<T, float>) {
                const float current = readRaw<float>(storage);
                std::memcpy(storage, &value, sizeof(float));
                return !(current == value);
            } else if constexpr (std::is_same_v<T, Float2> || std::is_same_v<T, Float3> || std::is_same_v<T, Float4>) {
                const T current = readRaw<T>(storage);
                std::memcpy(storage, &value, sizeof(T));
                return !floatsEqual<sizeof(T) / sizeof(float)>(&current.x, &value.x);
            } else {
                const T current = readRaw<T>(storage);
                std::memcpy(storage, &value, sizeof(T));
                return !(current == value);
            }
        },
        m_value);
}

bool operator==(const Primitive& a, const Primitive& b)
{
    if (a.m_value.index() != b.m_value.index())
        return false;
    return valuesEqual(a.m_value, b.m_value);
}

} // namespace Zdk
