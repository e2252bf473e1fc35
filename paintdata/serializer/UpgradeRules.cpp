#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk::PaintDataUpgrade {

DynamicValue* nodeMember(DynamicValue& node, std::string_view name)
{
    DynamicValue& member = node.member(name);
    return member.isEmpty() || member.isNode() ? &member : nullptr;
}

DynamicValue* arrayMember(DynamicValue& node, std::string_view name)
{
    DynamicValue& member = node.member(name);
    if (member.isEmpty())
        member.makeArray();
    return member.isArray() ? &member : nullptr;
}

bool hasTypeName(const DynamicValue& value, std::string_view typeName)
{
    return value.isNode() && value.hasTypeName() && value.typeName() == typeName;
}

Matrix3 identity3()
{
    return Matrix3{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
}

Matrix4 identity4()
{
    return Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

DynamicValue makeNode(std::string_view typeName, const Members& members)
{
    DynamicValue node;
    node.setTypeName(typeName);
    for (const auto& [name, value] : members)
        node.member(name) = value;
    return node;
}

Action setMember(std::string name, DynamicValue value)
{
    return [name = std::move(name), value = std::move(value)](DynamicValue& node) { node.member(name) = value; };
}

Action setMembers(Members members)
{
    return [members = std::move(members)](DynamicValue& node) {
        for (const auto& [name, value] : members)
            node.member(name) = value;
    };
}

Action copyMember(std::string from, std::string to)
{
    return [from = std::move(from), to = std::move(to)](DynamicValue& node) {
        DynamicValue copy = node.member(from);
        node.member(to).assign(std::move(copy));
    };
}

Action removeMembers(std::vector<std::string> names)
{
    return [names = std::move(names)](DynamicValue& node) {
        for (const std::string& name : names)
            node.removeMember(name);
    };
}

Action sequence(std::vector<Action> actions)
{
    return [actions = std::move(actions)](DynamicValue& node) {
        for (const Action& action : actions)
            action(node);
    };
}

UpgradeRules& UpgradeRules::when(DynamicValueTrigger trigger, Action action)
{
    m_visitor.add(std::move(trigger), std::move(action));
    return *this;
}

UpgradeRules& UpgradeRules::on(const char* pattern, Action action)
{
    return when(TriggerDictTypeIs(pattern), std::move(action));
}

UpgradeRules& UpgradeRules::on(std::initializer_list<const char*> patterns, const Action& action)
{
    for (const char* pattern : patterns)
        on(pattern, action);
    return *this;
}

} // namespace Zdk::PaintDataUpgrade
