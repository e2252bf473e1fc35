#pragma once
// Test helpers that walk any data instance through its description: fill every
// member with seeded values, compare two instances member by member, list the
// owned objects. They know nothing of individual classes, so one table-driven
// test covers every registered class.

#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataClasses.h"

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Zdk::PaintData::Testing {

inline char* memberAddress(DataContentBase& instance, const FieldDescription& field)
{
    return reinterpret_cast<char*>(&instance) + field.offset;
}

inline const char* memberAddress(const DataContentBase& instance, const FieldDescription& field)
{
    return reinterpret_cast<const char*>(&instance) + field.offset;
}

// Calls f(field) for every member of the chain, root-most base first.
template<class F>
void forEachField(const TypeDescription* description, F&& f)
{
    if (!description)
        return;
    forEachField(description->base, f);
    for (const FieldDescription& field : description->fields())
        f(field);
}

class DataFiller
{
public:
    DataFiller(DataTypeRegistry& registry, std::uint32_t seed, int maxDepth = 3)
        : m_registry(registry), m_random(seed), m_maxDepth(maxDepth)
    {
    }

    void fill(DataContentBase& instance, int depth = 0) { fillAt(reinterpret_cast<char*>(&instance), instance.typeDescription(), depth); }

private:
    void fillAt(char* base, const TypeDescription* description, int depth)
    {
        forEachField(description, [&](const FieldDescription& field) { fillMember(base + field.offset, field, depth); });
    }

    void fillMember(char* storage, const FieldDescription& field, int depth)
    {
        switch (field.kind) {
        case DataType_Bool:
            *reinterpret_cast<bool*>(storage) = (m_random() & 1) != 0;
            break;
        case DataType_Float: case DataType_Float2: case DataType_Float3: case DataType_Float4:
        case DataType_Matrix3: case DataType_Matrix4:
            for (std::uint32_t i = 0; i < dataTypeCodeWidth(field.kind) / 4; ++i) {
                const float value = static_cast<float>(m_random() % 20000) / 100.0f - 100.0f;
                std::memcpy(storage + 4 * i, &value, 4);
            }
            break;
        case DataType_Int: case DataType_Int2: case DataType_Int3: case DataType_Int4:
        case DataType_Enum: case DataType_UInt: case DataType_UInt64: case DataType_WeakRef:
        case DataType_Enum64:
            for (std::uint32_t i = 0; i < dataTypeCodeWidth(field.kind); ++i)
                storage[i] = static_cast<char>(m_random());
            break;
        case DataType_ByteArray: {
            auto& text = *reinterpret_cast<ByteArray*>(storage);
            text.assign(m_random() % 40, 'a');
            for (char& c : text)
                c = static_cast<char>('a' + m_random() % 26);
            break;
        }
        case DataType_Struct:
            fillAt(storage, field.nested, depth);
            break;
        case DataType_Array: {
            auto& array = *reinterpret_cast<DataArrayBase*>(storage);
            array.resize(1 + m_random() % 4);
            for (std::size_t i = 0; i < array.size(); ++i)
                fillAt(static_cast<char*>(array.elementAt(i)), field.nested, depth);
            break;
        }
        case DataType_Pointer: {
            auto& pointer = *reinterpret_cast<ClonedPointerBase*>(storage);
            pointer.resetBase(depth < m_maxDepth ? createFilled(field.nested, depth + 1).release() : nullptr);
            break;
        }
        case DataType_PointerArray: {
            auto& list = *reinterpret_cast<DataPointerArrayBase*>(storage);
            list.clear();
            const std::size_t count = depth < m_maxDepth ? 1 + m_random() % 2 : 0;
            for (std::size_t i = 0; i < count; ++i)
                list.pushBackBase(createFilled(field.nested, depth + 1).release());
            break;
        }
        default:
            break;
        }
    }

    // An instance of the declared class or of a class derived from it.
    std::unique_ptr<DataContentBase> createFilled(const TypeDescription* declared, int depth)
    {
        std::vector<std::string> candidates{declared->name};
        for (const std::string& name : m_registry.instantiableSubtypes(declared->name))
            candidates.push_back(name);
        auto instance = m_registry.createInstance(candidates[m_random() % candidates.size()]);
        fill(*instance, depth);
        return instance;
    }

    DataTypeRegistry& m_registry;
    std::mt19937 m_random;
    int m_maxDepth;
};

// Member-by-member equality of two instances of the same class, recursively.
inline bool dataEqual(const char* a, const char* b, const TypeDescription* description);

inline bool dataEqual(const DataContentBase* a, const DataContentBase* b)
{
    if (!a || !b)
        return a == b;
    if (a->typeDescription() != b->typeDescription())
        return false;
    return dataEqual(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), a->typeDescription());
}

inline bool dataEqual(const char* a, const char* b, const TypeDescription* description)
{
    bool equal = true;
    forEachField(description, [&](const FieldDescription& field) {
        if (!equal)
            return;
        const char* left = a + field.offset;
        const char* right = b + field.offset;
        switch (field.kind) {
        case DataType_ByteArray:
            equal = *reinterpret_cast<const ByteArray*>(left) == *reinterpret_cast<const ByteArray*>(right);
            break;
        case DataType_Struct:
            equal = dataEqual(left, right, field.nested);
            break;
        case DataType_Array: {
            const auto& l = *reinterpret_cast<const DataArrayBase*>(left);
            const auto& r = *reinterpret_cast<const DataArrayBase*>(right);
            equal = l.size() == r.size();
            for (std::size_t i = 0; equal && i < l.size(); ++i)
                equal = dataEqual(static_cast<const char*>(l.elementAt(i)), static_cast<const char*>(r.elementAt(i)), field.nested);
            break;
        }
        case DataType_Pointer:
            equal = dataEqual(reinterpret_cast<const ClonedPointerBase*>(left)->getBase(),
                              reinterpret_cast<const ClonedPointerBase*>(right)->getBase());
            break;
        case DataType_PointerArray: {
            const auto& l = *reinterpret_cast<const DataPointerArrayBase*>(left);
            const auto& r = *reinterpret_cast<const DataPointerArrayBase*>(right);
            equal = l.size() == r.size();
            for (std::size_t i = 0; equal && i < l.size(); ++i)
                equal = dataEqual(l.baseAt(i), r.baseAt(i));
            break;
        }
        default:
            equal = std::memcmp(left, right, dataTypeCodeWidth(field.kind)) == 0;
            break;
        }
    });
    return equal;
}

// Every object owned, directly or not, by the instance (not the instance itself).
inline void collectOwned(const char* base, const TypeDescription* description, std::vector<const DataContentBase*>& out)
{
    forEachField(description, [&](const FieldDescription& field) {
        const char* storage = base + field.offset;
        auto visit = [&out](const DataContentBase* object) {
            out.push_back(object);
            collectOwned(reinterpret_cast<const char*>(object), object->typeDescription(), out);
        };
        if (field.kind == DataType_Struct) {
            collectOwned(storage, field.nested, out);
        } else if (field.kind == DataType_Array) {
            const auto& array = *reinterpret_cast<const DataArrayBase*>(storage);
            for (std::size_t i = 0; i < array.size(); ++i)
                collectOwned(static_cast<const char*>(array.elementAt(i)), field.nested, out);
        } else if (field.kind == DataType_Pointer) {
            if (const DataContentBase* object = reinterpret_cast<const ClonedPointerBase*>(storage)->getBase())
                visit(object);
        } else if (field.kind == DataType_PointerArray) {
            const auto& list = *reinterpret_cast<const DataPointerArrayBase*>(storage);
            for (std::size_t i = 0; i < list.size(); ++i)
                visit(list.baseAt(i));
        }
    });
}

inline std::vector<const DataContentBase*> ownedObjects(const DataContentBase& instance)
{
    std::vector<const DataContentBase*> out;
    collectOwned(reinterpret_cast<const char*>(&instance), instance.typeDescription(), out);
    return out;
}

// Names of the members (with their path) that are not at their zero default.
inline void nonZeroMembers(const char* base, const TypeDescription* description, const std::string& prefix,
                           std::vector<std::string>& out)
{
    forEachField(description, [&](const FieldDescription& field) {
        const char* storage = base + field.offset;
        const std::string name = prefix + field.name;
        bool zero = true;
        switch (field.kind) {
        case DataType_ByteArray: zero = reinterpret_cast<const ByteArray*>(storage)->empty(); break;
        case DataType_Struct: nonZeroMembers(storage, field.nested, name + ".", out); return;
        case DataType_Array: zero = reinterpret_cast<const DataArrayBase*>(storage)->empty(); break;
        case DataType_Pointer: zero = !*reinterpret_cast<const ClonedPointerBase*>(storage); break;
        case DataType_PointerArray: zero = reinterpret_cast<const DataPointerArrayBase*>(storage)->empty(); break;
        default:
            for (std::uint32_t i = 0; i < dataTypeCodeWidth(field.kind); ++i)
                zero = zero && storage[i] == 0;
            break;
        }
        if (!zero)
            out.push_back(name);
    });
}

inline std::vector<std::string> nonZeroMembers(const DataContentBase& instance)
{
    std::vector<std::string> out;
    nonZeroMembers(reinterpret_cast<const char*>(&instance), instance.typeDescription(), "", out);
    return out;
}

} // namespace Zdk::PaintData::Testing
