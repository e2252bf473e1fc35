#include "paintdata/encoding/DynamicValue.h"

#include "paintdata/DataException.h"

#include <boost/pool/singleton_pool.hpp>

#include <stdexcept>

namespace Zdk {

namespace {

struct DataNodePoolTag
{
};

// Shared by all threads under the pool's own lock.
using DataNodePool = boost::singleton_pool<DataNodePoolTag, sizeof(DataNode)>;

[[noreturn]] void refuseKind(const char* operation, const char* expected)
{
    throw DataException("DynamicValue::%1%: the value is not %2%", operation, expected);
}

const std::string& emptyName()
{
    static const std::string empty;
    return empty;
}

} // namespace

void* DataNode::operator new(std::size_t size)
{
    if (size != sizeof(DataNode))
        return ::operator new(size);
    if (void* block = DataNodePool::malloc())
        return block;
    throw std::bad_alloc();
}

void DataNode::operator delete(void* block) noexcept
{
    if (block)
        DataNodePool::free(block);
}

const std::string& DataNode::typeName() const
{
    return hasTypeName() ? nameOfId(typeNameId) : emptyName();
}

const DynamicValue& DataNode::at(DataKey key) const
{
    return entries.at(key.id());
}

void Detail::DataNodeDeleter::operator()(DataNode* node) const noexcept
{
    delete node;
}

DynamicValue::DynamicValue(const DynamicValue& other)
{
    *this = other;
}

DynamicValue& DynamicValue::operator=(const DynamicValue& other)
{
    if (this == &other)
        return *this;
    switch (other.kind()) {
    case Empty: m_value = std::monostate(); break;
    case PrimitiveKind: m_value = *other.primitive(); break;
    case ArrayKind: {
        // Copied aside first: other may live inside this value.
        DynamicArray copy = *other.elements();
        m_value = std::move(copy);
        break;
    }
    case DictionaryKind: {
        const DataNode* source = other.node();
        NodeHandle copy(source ? new DataNode(*source) : nullptr);
        m_value = std::move(copy);
        break;
    }
    }
    return *this;
}

DynamicValue::~DynamicValue() = default;

DynamicValue DynamicValue::newArray()
{
    DynamicValue value;
    value.makeArray();
    return value;
}

DynamicValue DynamicValue::newDictionary()
{
    DynamicValue value;
    value.makeDictionary();
    return value;
}

DynamicValue& DynamicValue::reset()
{
    m_value = std::monostate();
    return *this;
}

DynamicValue& DynamicValue::makeArray()
{
    m_value = DynamicArray();
    return *this;
}

DynamicValue& DynamicValue::makeDictionary()
{
    m_value = NodeHandle(new DataNode());
    return *this;
}

DataNode* DynamicValue::node()
{
    const NodeHandle* handle = std::get_if<NodeHandle>(&m_value);
    return handle ? handle->get() : nullptr;
}

const DataNode* DynamicValue::node() const
{
    const NodeHandle* handle = std::get_if<NodeHandle>(&m_value);
    return handle ? handle->get() : nullptr;
}

DataNode& DynamicValue::requireNode(const char* operation)
{
    DataNode* found = node();
    if (!found)
        refuseKind(operation, "a dictionary");
    return *found;
}

const DataNode& DynamicValue::requireNode(const char* operation) const
{
    const DataNode* found = node();
    if (!found)
        refuseKind(operation, "a dictionary");
    return *found;
}

DataNode& DynamicValue::nodeForWriting(const char* operation)
{
    if (isEmpty() || (isDictionary() && !node()))
        makeDictionary();
    return requireNode(operation);
}

DynamicArray& DynamicValue::arrayForWriting(const char* operation)
{
    if (isEmpty())
        makeArray();
    DynamicArray* array = elements();
    if (!array)
        refuseKind(operation, "an array");
    return *array;
}

std::map<NameId, DynamicValue>& DynamicValue::entries()
{
    return requireNode("entries").entries;
}

const std::map<NameId, DynamicValue>& DynamicValue::entries() const
{
    return requireNode("entries").entries;
}

bool DynamicValue::hasTypeName() const
{
    return requireNode("hasTypeName").hasTypeName();
}

NameId DynamicValue::typeNameId() const
{
    return requireNode("typeNameId").typeNameId;
}

const std::string& DynamicValue::typeName() const
{
    return requireNode("typeName").typeName();
}

bool DynamicValue::contains(DataKey key) const
{
    return requireNode("contains").hasMember(key);
}

DynamicValue& DynamicValue::at(DataKey key)
{
    return requireNode("at").entries.at(key.id());
}

const DynamicValue& DynamicValue::at(DataKey key) const
{
    return requireNode("at").entries.at(key.id());
}

std::vector<std::string> DynamicValue::keys() const
{
    const DataNode& dictionary = requireNode("keys");
    std::vector<std::string> names;
    names.reserve(dictionary.entries.size());
    for (const auto& [id, value] : dictionary.entries)
        names.push_back(nameOfId(id));
    return names;
}

void DynamicValue::setTypeName(std::string_view name)
{
    nodeForWriting("setTypeName").setTypeName(name);
}

DynamicValue& DynamicValue::entry(DataKey key)
{
    return nodeForWriting("entry").member(key);
}

std::size_t DynamicValue::remove(DataKey key)
{
    return requireNode("remove").removeMember(key);
}

DynamicValue& DynamicValue::element(std::size_t index)
{
    DynamicArray* array = elements();
    if (!array)
        refuseKind("element", "an array");
    if (index >= array->size())
        throw std::out_of_range("invalid vector subscript");
    return (*array)[index];
}

const DynamicValue& DynamicValue::element(std::size_t index) const
{
    return const_cast<DynamicValue*>(this)->element(index);
}

void DynamicValue::append(const DynamicValue& value)
{
    DynamicValue copy(value);
    arrayForWriting("append").push_back(std::move(copy));
}

void DynamicValue::prepend(const DynamicValue& value)
{
    DynamicValue copy(value);
    DynamicArray& array = arrayForWriting("prepend");
    array.insert(array.begin(), std::move(copy));
}

std::size_t DynamicValue::size() const
{
    if (const DynamicArray* array = elements())
        return array->size();
    if (isDictionary())
        return requireNode("size").entries.size();
    refuseKind("size", "an array or a dictionary");
}

void DynamicValue::clearContents()
{
    if (DynamicArray* array = elements()) {
        array->clear();
        return;
    }
    if (isDictionary()) {
        DataNode& dictionary = requireNode("clearContents");
        dictionary.entries.clear();
        dictionary.typeNameId = noNameId;
        return;
    }
    refuseKind("clearContents", "an array or a dictionary");
}

bool DynamicValue::equals(const DynamicValue& other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Empty: return true;
    case PrimitiveKind: return *primitive() == *other.primitive();
    case ArrayKind: return *elements() == *other.elements();
    case DictionaryKind: {
        const DataNode* a = node();
        const DataNode* b = other.node();
        if (!a || !b)
            return a == b;
        return a->typeNameId == b->typeNameId && a->entries == b->entries;
    }
    }
    return false;
}

bool differs(const DynamicValue& a, const DynamicValue& b)
{
    if (a.isEmpty() && b.isEmpty())
        return true;
    return !a.equals(b);
}

} // namespace Zdk
