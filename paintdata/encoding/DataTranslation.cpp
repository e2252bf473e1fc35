#include "paintdata/encoding/DataTranslation.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/OwnedObjectWalk.h"
#include "paintdata/model/UidIndex.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Zdk {

using namespace PaintData;

namespace {

// One translation: the registry, and the name ids of each type's members on
// this thread, so that entries are matched to members by integer comparison.
class Translator
{
public:
    explicit Translator(const DataTypeRegistry& registry) : m_registry(registry) {}

    std::unique_ptr<DataContentBase> translateInstance(const DynamicValue& value)
    {
        if (value.isEmpty())
            return nullptr;
        const DataType& type = dictionaryType(value);
        std::unique_ptr<DataContentBase> instance = m_registry.createInstance(type.name());
        if (!instance)
            throw DataException("[TRANSLATION] Invalid dict type : not available in this schema");
        InstanceAdapter adapter(instance.get(), type);
        translateMembers(value, adapter);
        return instance;
    }

    void translateMembers(const DynamicValue& dictionary, IDataAdapter& adapter)
    {
        const DataType::MemberMap& members = adapter.memberTypes();
        const std::vector<NameId>& ids = memberIds(members);
        const DataNode::Entries& entries = dictionary.entries();
        // Every entry must name a member; found first, before anything is stored.
        std::size_t matched = 0;
        for (NameId id : ids)
            matched += entries.contains(id) ? 1 : 0;
        if (matched != entries.size()) {
            for (const auto& [id, entry] : entries) {
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    throw DataException("[TRANSLATION] A value has been defined for a NON-EXISTING member '%1%.%2%'",
                                        adapter.typeName(), nameOfId(id));
            }
        }
        std::size_t index = 0;
        for (const auto& [name, member] : members) {
            const auto found = entries.find(ids[index++]);
            if (found == entries.end()) {
                if (name == "uid")
                    continue;
                throw DataException("[TRANSLATION] No value defined for '%1%.%2%' member", adapter.typeName(), name);
            }
            const DynamicValue& entry = found->second;
            switch (member.memberClass) {
            case MemberClass::Primitive: translatePrimitiveMember(entry, adapter, member); break;
            case MemberClass::Object: translateObjectMember(entry, adapter, member); break;
            case MemberClass::Struct: translateStructMember(entry, adapter, member); break;
            case MemberClass::ObjectArray: translateObjectArrayMember(entry, adapter, member); break;
            case MemberClass::StructArray: translateStructArrayMember(entry, adapter, member); break;
            case MemberClass::None: break;
            }
        }
    }

private:
    const std::vector<NameId>& memberIds(const DataType::MemberMap& members)
    {
        auto [it, inserted] = m_memberIds.try_emplace(&members);
        if (inserted) {
            it->second.reserve(members.size());
            for (const auto& [name, member] : members)
                it->second.push_back(internName(name));
        }
        return it->second;
    }

    const DataType& dictionaryType(const DynamicValue& value)
    {
        if (!value.isDictionary())
            throw DataException("[TRANSLATION] Not a dict");
        if (!value.hasTypeName())
            throw DataException("[TRANSLATION] Invalid dict : no DynamicValue type");
        const DataType* type = m_registry.findType(value.typeName());
        if (!type)
            throw DataException("[TRANSLATION] Invalid dict type : not available in this schema");
        return *type;
    }

    static const DynamicArray& arrayEntry(const DynamicValue& entry, const IDataAdapter& adapter, const DataMemberType& member)
    {
        const DynamicArray* elements = entry.elements();
        if (!elements)
            throw DataException("[TRANSLATION] Bad array affectation in '%1%.%2%' : not an array", adapter.typeName(),
                                member.name);
        return *elements;
    }

    static void translatePrimitiveMember(const DynamicValue& entry, IDataAdapter& adapter, const DataMemberType& member)
    {
        const Primitive* value = entry.primitive();
        if (!value)
            throw DataException("[TRANSLATION] Bad primitive affectation in '%1%.%2%' : non-primitive --> %3%",
                                adapter.typeName(), member.name, static_cast<int>(member.kind()));
        if (value->type() != member.kind())
            throw DataException("[TRANSLATION] Bad primitive affectation in '%1%.%2%' : %3% --> %4%", adapter.typeName(),
                                member.name, static_cast<int>(value->type()), static_cast<int>(member.kind()));
        adapter.setPrimitive(member, *value);
    }

    void translateObjectMember(const DynamicValue& entry, IDataAdapter& adapter, const DataMemberType& member)
    {
        std::unique_ptr<DataContentBase> object = translateInstance(entry);
        // An empty entry, or a struct, leaves the member null.
        if (!object || !dynamic_cast<DataObjectBase*>(object.get()))
            return;
        const DataType& type = *m_registry.findType(object->typeDescription()->name);
        if (!type.inherits(member.typeName))
            throw DataException("[TRANSLATION] Bad object affectation in '%1%.%2%' : %3% does not inherit from %4%",
                                adapter.typeName(), member.name, type.name(), member.typeName);
        adapter.setObject(member, std::move(object));
    }

    void translateStructMember(const DynamicValue& entry, IDataAdapter& adapter, const DataMemberType& member)
    {
        std::unique_ptr<DataContentBase> value = translateInstance(entry);
        if (!value || dynamic_cast<DataObjectBase*>(value.get()))
            throw DataException("[TRANSLATION] Bad struct affectation in '%1%.%2%'", adapter.typeName(), member.name);
        const std::string typeName = value->typeDescription()->name;
        if (typeName != member.typeName)
            throw DataException("[TRANSLATION] Bad struct affectation in '%1%.%2%' : %3% --> %4%", adapter.typeName(),
                                member.name, typeName, member.typeName);
        adapter.setStruct(member, *value);
    }

    void translateObjectArrayMember(const DynamicValue& entry, IDataAdapter& adapter, const DataMemberType& member)
    {
        const DynamicArray& elements = arrayEntry(entry, adapter, member);
        adapter.reserveArray(member, elements.size());
        for (const DynamicValue& element : elements) {
            std::unique_ptr<DataContentBase> object = translateInstance(element);
            // A null element is dropped: the array gets shorter.
            if (!object || !dynamic_cast<DataObjectBase*>(object.get()))
                continue;
            const DataType& type = *m_registry.findType(object->typeDescription()->name);
            if (!type.inherits(member.typeName))
                throw DataException(
                    "[TRANSLATION] Bad array of object affectation in '%1%.%2%' : %3% does not inherit from %4%",
                    adapter.typeName(), member.name, type.name(), member.typeName);
            adapter.appendObject(member, std::move(object));
        }
    }

    void translateStructArrayMember(const DynamicValue& entry, IDataAdapter& adapter, const DataMemberType& member)
    {
        const DynamicArray& elements = arrayEntry(entry, adapter, member);
        adapter.reserveArray(member, elements.size());
        for (const DynamicValue& element : elements) {
            if (element.isEmpty())
                throw DataException("[TRANSLATION] Bad array of struct affectation in '%1%.%2%'", adapter.typeName(),
                                    member.name);
            const DataType& type = dictionaryType(element);
            if (!type.isStruct())
                throw DataException("[TRANSLATION] Bad array of struct affectation in '%1%.%2%'", adapter.typeName(),
                                    member.name);
            if (type.name() != member.typeName)
                throw DataException("[TRANSLATION] Bad array of struct affectation in '%1%.%2%' : %3% --> %4%",
                                    adapter.typeName(), member.name, type.name(), member.typeName);
            // Filled in place: the element's class is exactly the member's.
            if (void* storage = adapter.appendStruct(member)) {
                InstanceAdapter elementAdapter(storage, type);
                translateMembers(element, elementAdapter);
            } else {
                // The adapter keeps no arrays; the element is still checked in full.
                std::unique_ptr<DataContentBase> checked = translateInstance(element);
            }
        }
    }

    const DataTypeRegistry& m_registry;
    std::unordered_map<const DataType::MemberMap*, std::vector<NameId>> m_memberIds;
};

} // namespace

void InstanceAdapter::reserveArray(const DataMemberType& member, std::size_t count)
{
    if (member.kind() == DataType_Array)
        reinterpret_cast<DataArrayBase*>(storage(member))->reserve(count);
    else if (member.kind() == DataType_PointerArray && m_type.isObject())
        reinterpret_cast<DataPointerArrayBase*>(storage(member))->reserve(count);
}

void InstanceAdapter::setStruct(const DataMemberType& member, const DataContentBase& value)
{
    if (m_type.isObject())
        reinterpret_cast<DataContentBase*>(storage(member))->copyFrom(value);
}

void InstanceAdapter::setObject(const DataMemberType& member, std::unique_ptr<DataContentBase> object)
{
    if (m_type.isObject())
        reinterpret_cast<ClonedPointerBase*>(storage(member))->resetBase(object.release());
}

void InstanceAdapter::setPrimitive(const DataMemberType& member, const Primitive& value)
{
    if (value.type() != member.kind())
        throw DataException("DataPrimitive: type mismatch");
    value.storeInto(storage(member));
}

void InstanceAdapter::appendObject(const DataMemberType& member, std::unique_ptr<DataContentBase> object)
{
    if (m_type.isObject())
        reinterpret_cast<DataPointerArrayBase*>(storage(member))->pushBackBase(object.release());
}

void* InstanceAdapter::appendStruct(const DataMemberType& member)
{
    if (!m_type.isObject())
        return nullptr;
    auto& array = *reinterpret_cast<DataArrayBase*>(storage(member));
    array.resize(array.size() + 1);
    return array.elementPtr(array.size() - 1);
}

std::unique_ptr<DataContentBase> translateInstance(const DynamicValue& value, const DataTypeRegistry& registry)
{
    return Translator(registry).translateInstance(value);
}

void translateMembers(const DynamicValue& dictionary, IDataAdapter& adapter, const DataTypeRegistry& registry)
{
    Translator(registry).translateMembers(dictionary, adapter);
}

void assignMissingUids(DataObjectBase& root, UidIndex& index)
{
    forEachObjectInTree(root, [&index](DataObjectBase& object) {
        if (object.uid != 0)
            index.registerObject(&object);
    });
    forEachObjectInTree(root, [&index](DataObjectBase& object) {
        if (object.uid == 0) {
            object.uid = index.allocateUid();
            index.registerObject(&object);
        }
    });
}

} // namespace Zdk
