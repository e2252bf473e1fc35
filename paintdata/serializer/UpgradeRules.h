#pragma once
// The vocabulary of the paint-data upgrade steps: a rule list over the
// decoded tree, lenient typed reads, and the small actions (set, copy,
// remove, build) from which nearly every step is declared.

#include "paintdata/encoding/DataSerializer.h"
#include "paintdata/encoding/DynamicValueVisitor.h"

#include <boost/variant2/variant.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zdk::PaintDataUpgrade {

using Action = DynamicValueAction;
using PaintData::EnumBase;
using PaintData::EnumBase64;
using PaintData::Float2;
using PaintData::Float3;
using PaintData::Float4;
using PaintData::Int2;
using PaintData::Matrix3;
using PaintData::Matrix4;

// A step with its source version; the step's own class gives its rules.
template<std::uint32_t N>
class PaintDataUpgradeStep : public IDataUpdater
{
public:
    std::uint32_t sourceVersion() const final { return N; }
};

// The value a primitive of kind T holds, or `fallback` for an empty value,
// another kind or anything that is not a primitive.
template<class T>
T valueOr(const DynamicValue& value, T fallback = T{})
{
    const Primitive* primitive = value.primitive();
    if (!primitive)
        return fallback;
    if constexpr (std::is_same_v<T, Matrix3>)
        return primitive->isMatrix3() ? primitive->asTypeCode13() : fallback;
    else if constexpr (std::is_same_v<T, Matrix4>)
        return primitive->isMatrix4() ? primitive->asTypeCode14() : fallback;
    else {
        const T* held = boost::variant2::get_if<T>(&primitive->value());
        return held ? *held : fallback;
    }
}

// The same through a member, which is inserted empty when missing (the reads
// of stored documents leave such members behind).
template<class T>
T readMember(DynamicValue& node, std::string_view name, T fallback = T{})
{
    return valueOr<T>(node.member(name), fallback);
}

// The member when it is, or can become, a node; null when it holds a primitive or an array.
DynamicValue* nodeMember(DynamicValue& node, std::string_view name);
// The member when it is, or can become, an array; null otherwise.
DynamicValue* arrayMember(DynamicValue& node, std::string_view name);

bool hasTypeName(const DynamicValue& value, std::string_view typeName);

inline DynamicValue emptyValue() { return {}; }
inline DynamicValue emptyArray() { return DynamicValue::newArray(); }
inline DynamicValue emptyString() { return DynamicValue(PaintData::ByteArray()); }
inline DynamicValue bits32(std::uint32_t value) { return DynamicValue(value); }
inline DynamicValue enumValue(std::uint32_t value) { return DynamicValue(EnumBase{value}); }
Matrix3 identity3();
Matrix4 identity4();

using Members = std::vector<std::pair<std::string, DynamicValue>>;

// A new node of the type with the members, written in order.
DynamicValue makeNode(std::string_view typeName, const Members& members = {});

// Actions on the matched node. Each call writes fresh copies of the values.
Action setMember(std::string name, DynamicValue value);
Action setMembers(Members members);
// `to` becomes a deep copy of `from` (inserted empty when missing).
Action copyMember(std::string from, std::string to);
Action removeMembers(std::vector<std::string> names);
Action sequence(std::vector<Action> actions);

// One visitor's rules, added in order and applied once.
class UpgradeRules
{
public:
    UpgradeRules& when(DynamicValueTrigger trigger, Action action);
    // A type-name pattern: a plain name matches exactly, anything else is a
    // regular expression over the whole name.
    UpgradeRules& on(const char* pattern, Action action);
    // One rule per pattern, in the order given, all with the same action.
    UpgradeRules& on(std::initializer_list<const char*> patterns, const Action& action);

    // For actions that read the enclosing node while the walk runs.
    DynamicValueVisitor& visitor() { return m_visitor; }

    void apply(DynamicValue& root) { m_visitor.apply(root); }

private:
    DynamicValueVisitor m_visitor;
};

} // namespace Zdk::PaintDataUpgrade
