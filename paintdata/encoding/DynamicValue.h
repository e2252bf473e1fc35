#pragma once
// The schema-free form of stored data: decoded documents are held, upgraded
// step by step and only then turned into objects of the current schema.
// Dictionaries stand for objects and structs alike and name their entries
// and type by ids of the calling thread's name table, so a tree is built,
// edited and translated on one thread.

#include "paintdata/Primitive.h"
#include "paintdata/encoding/NameTable.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Zdk {

class DynamicValue;
class DataNode;
using DynamicArray = std::vector<DynamicValue>;

// Addresses a dictionary entry by name id or by name; a name is interned on
// use, so even a lookup that finds nothing adds it to the thread's table.
class DataKey
{
public:
    DataKey(NameId id) : m_id(id) {}
    DataKey(std::string_view name) : m_id(internName(name)) {}
    DataKey(const char* name) : m_id(internName(name)) {}
    DataKey(const std::string& name) : m_id(internName(name)) {}

    NameId id() const { return m_id; }

private:
    NameId m_id;
};

namespace Detail {
struct DataNodeDeleter
{
    void operator()(DataNode* node) const noexcept;
};
} // namespace Detail

class DynamicValue
{
public:
    enum Kind : int { Empty = 0, PrimitiveKind = 1, ArrayKind = 2, DictionaryKind = 3 };

    DynamicValue() = default;
    DynamicValue(Primitive primitive) : m_value(std::move(primitive)) {}
    // Any value a Primitive is made from gives a value holding that primitive.
    template<class T>
        requires(std::is_constructible_v<Primitive, T> && !std::is_same_v<std::remove_cvref_t<T>, Primitive>
                 && !std::is_same_v<std::remove_cvref_t<T>, DynamicValue>)
    DynamicValue(T&& value) : m_value(Primitive(std::forward<T>(value)))
    {
    }

    DynamicValue(const DynamicValue& other);
    DynamicValue& operator=(const DynamicValue& other);
    // A moved-from array is an empty array; a moved-from dictionary owns no
    // dictionary object and may only be assigned to or destroyed.
    DynamicValue(DynamicValue&& other) noexcept = default;
    DynamicValue& operator=(DynamicValue&& other) noexcept = default;
    ~DynamicValue();

    static DynamicValue newArray();
    static DynamicValue newDictionary();

    // Replace the content, whatever the value held.
    DynamicValue& reset();
    DynamicValue& makeArray();
    DynamicValue& makeDictionary();
    DynamicValue& makeNode() { return makeDictionary(); }
    void assign(DynamicValue&& value) { *this = std::move(value); }
    void copyFrom(const DynamicValue& value) { *this = value; }
    void swap(DynamicValue& other) noexcept { m_value.swap(other.m_value); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isEmpty() const { return kind() == Empty; }
    bool isPrimitive() const { return kind() == PrimitiveKind; }
    bool isArray() const { return kind() == ArrayKind; }
    bool isDictionary() const { return kind() == DictionaryKind; }
    bool isNode() const { return isDictionary(); }

    // Null when the value holds another kind.
    Primitive* primitive() { return std::get_if<Primitive>(&m_value); }
    const Primitive* primitive() const { return std::get_if<Primitive>(&m_value); }
    const Primitive* asPrimitive() const { return primitive(); }
    DynamicArray* elements() { return std::get_if<DynamicArray>(&m_value); }
    const DynamicArray* elements() const { return std::get_if<DynamicArray>(&m_value); }
    DynamicArray* asArray() { return elements(); }
    const DynamicArray* asArray() const { return elements(); }
    DataNode* node();
    const DataNode* node() const;
    DataNode* asNode() { return node(); }
    const DataNode* asNode() const { return node(); }

    // Dictionary queries; DataException when the value is not a dictionary.
    std::map<NameId, DynamicValue>& entries();
    const std::map<NameId, DynamicValue>& entries() const;
    bool hasTypeName() const;
    NameId typeNameId() const;
    // The empty string when there is none.
    const std::string& typeName() const;
    bool contains(DataKey key) const;
    bool hasMember(DataKey key) const { return contains(key); }
    // std::out_of_range "map::at key not found" when there is no such entry.
    DynamicValue& at(DataKey key);
    const DynamicValue& at(DataKey key) const;
    // Entry names in entry order: ascending id, i.e. order of first use on the thread.
    std::vector<std::string> keys() const;

    // An empty value first becomes a dictionary; a primitive or an array is refused.
    void setTypeName(std::string_view name);
    // The entry of that name, created empty when absent; references to entry
    // values stay valid while other entries come and go.
    DynamicValue& entry(DataKey key);
    DynamicValue& member(DataKey key) { return entry(key); }
    // Number of entries removed (0 or 1).
    std::size_t remove(DataKey key);
    std::size_t removeMember(DataKey key) { return remove(key); }

    // Array queries and changes; an empty value first becomes an array for append and prepend.
    // std::out_of_range "invalid vector subscript" at or past the end.
    DynamicValue& element(std::size_t index);
    const DynamicValue& element(std::size_t index) const;
    void append(const DynamicValue& value);
    void prepend(const DynamicValue& value);

    // Elements of an array or entries of a dictionary.
    std::size_t size() const;
    // An array loses its elements, a dictionary its entries and type name; both keep their kind.
    void clearContents();

    bool equals(const DynamicValue& other) const;
    friend bool operator==(const DynamicValue& a, const DynamicValue& b) { return a.equals(b); }

private:
    using NodeHandle = std::unique_ptr<DataNode, Detail::DataNodeDeleter>;

    DataNode& requireNode(const char* operation);
    const DataNode& requireNode(const char* operation) const;
    DataNode& nodeForWriting(const char* operation);
    DynamicArray& arrayForWriting(const char* operation);

    std::variant<std::monostate, Primitive, DynamicArray, NodeHandle> m_value;
};

// A decoded object or struct: entries ordered by name id, and the type name's id (0 for none).
// Nodes come from a process-wide pool rather than the general heap.
class DataNode
{
public:
    using Entries = std::map<NameId, DynamicValue>;

    DataNode() = default;
    DataNode(const DataNode&) = default;

    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    Entries entries;
    NameId typeNameId = noNameId;

    bool hasTypeName() const { return typeNameId != noNameId; }
    const std::string& typeName() const;
    bool hasMember(DataKey key) const { return entries.contains(key.id()); }
    DynamicValue& member(DataKey key) { return entries[key.id()]; }
    const DynamicValue& at(DataKey key) const;
    std::size_t removeMember(DataKey key) { return entries.erase(key.id()); }
    void setTypeName(std::string_view name) { typeNameId = internName(name); }
};

// True when the two hold different kinds or unequal content. Unlike equality,
// two empty values count as different: a missing value never matches.
bool differs(const DynamicValue& a, const DynamicValue& b);

} // namespace Zdk
