#pragma once
// Run-time descriptors of the registered data classes and of their members.

#include "paintdata/DataTypeCode.h"
#include "paintdata/TypeDescription.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Zdk {

class DataTypeRegistry;

struct DataMemberType
{
    // The description whose own table holds the member.
    const TypeDescription* declaringType = nullptr;
    const FieldDescription* field = nullptr;
    MemberClass memberClass = MemberClass::None;
    std::string name;
    // The kind's enumerator name for primitives, else the nested class's name.
    std::string typeName;
    // Position among the declaring class's own members.
    std::uint64_t ownIndex = 0;
    // Position in the whole type, root-most base first.
    std::uint64_t index = 0;

    DataTypeCode kind() const { return field ? field->kind : DataType_Void; }
    std::uint32_t offset() const { return field ? static_cast<std::uint32_t>(field->offset) : 0; }
    bool hasFlags(std::uint32_t flags) const { return field && (field->flags & flags) != 0; }
};

class DataType
{
public:
    using MemberMap = std::map<std::string, DataMemberType, std::less<>>;

    // Builds the descriptor of a registered class from its description and
    // adds its name to the derived-types set of each ancestor in the registry.
    DataType(const TypeDescription* description, int abstractFlag, DataTypeRegistry& registry);

    DataType(const DataType&) = delete;
    DataType& operator=(const DataType&) = delete;

    // The built-in descriptor of the root "DataContentBase": abstract, no members.
    static const DataType& contentBaseType();

    const std::string& name() const { return m_name; }
    bool isAbstract() const { return m_abstract != 0; }
    // Its own name, the names of all ancestors, and "DataContentBase".
    const std::set<std::string>& names() const { return m_names; }
    // Object for object classes (DataObjectBase among the names), Struct otherwise.
    MemberClass memberClass() const { return m_memberClass; }
    bool isObject() const { return m_memberClass == MemberClass::Object; }
    bool isStruct() const { return m_memberClass == MemberClass::Struct; }
    bool hasWeakReferences() const { return m_hasWeakReferences; }
    const TypeDescription* description() const { return m_description; }

    bool inherits(std::string_view typeName) const { return m_names.contains(std::string(typeName)); }
    const MemberMap& members() const { return m_members; }
    const DataMemberType* memberType(std::string_view memberName) const;

private:
    DataType(); // the content base

    std::string m_name;
    int m_abstract = 0;
    std::set<std::string> m_names;
    MemberClass m_memberClass = MemberClass::Struct;
    MemberMap m_members;
    const TypeDescription* m_description = nullptr;
    bool m_hasWeakReferences = false;
};

} // namespace Zdk
