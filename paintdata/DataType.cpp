#include "paintdata/DataType.h"

#include "paintdata/DataTypeRegistry.h"

namespace Zdk {

namespace {

constexpr const char* contentBaseName = "DataContentBase";
constexpr const char* objectBaseName = "DataObjectBase";

// Collects the members of a description chain, root-most base first.
class FieldVisitor final : public IReflVisitor
{
public:
    explicit FieldVisitor(DataType::MemberMap& members) : m_members(members) {}

    void beginType(const TypeDescription* description) override
    {
        m_declaring = description;
        m_ownIndex = 0;
    }

    void visitField(const FieldDescription* field) override
    {
        DataMemberType member;
        member.declaringType = m_declaring;
        member.field = field;
        member.memberClass = memberClassOf(field->kind);
        member.name = field->name;
        if (member.memberClass == MemberClass::Primitive)
            member.typeName = dataTypeCodeName(field->kind);
        else if (field->nested)
            member.typeName = field->nested->name;
        member.ownIndex = m_ownIndex++;
        member.index = m_index++;
        // A class repeating a base member's name replaces it.
        m_members[member.name] = std::move(member);
    }

private:
    DataType::MemberMap& m_members;
    const TypeDescription* m_declaring = nullptr;
    std::uint64_t m_ownIndex = 0;
    std::uint64_t m_index = 0;
};

} // namespace

DataType::DataType() : m_name(contentBaseName), m_abstract(1), m_memberClass(MemberClass::Struct) {}

DataType::DataType(const TypeDescription* description, int abstractFlag, DataTypeRegistry& registry)
    : m_name(description->name), m_abstract(abstractFlag), m_description(description)
{
    FieldVisitor visitor(m_members);
    walkTypeDescription(description, visitor);
    for (const auto& [name, member] : m_members) {
        if (member.kind() == DataType_WeakRef)
            m_hasWeakReferences = true;
    }

    m_names.insert(m_name);
    for (const TypeDescription* base = description->base; base; base = base->base) {
        registry.m_subtypes[base->name].insert(m_name);
        m_names.insert(base->name);
    }
    m_names.insert(contentBaseName);
    registry.m_subtypes[contentBaseName].insert(m_name);
    m_memberClass = m_names.contains(objectBaseName) ? MemberClass::Object : MemberClass::Struct;
}

const DataType& DataType::contentBaseType()
{
    static const DataType type;
    return type;
}

const DataMemberType* DataType::memberType(std::string_view memberName) const
{
    const auto it = m_members.find(memberName);
    return it == m_members.end() ? nullptr : &it->second;
}

} // namespace Zdk
