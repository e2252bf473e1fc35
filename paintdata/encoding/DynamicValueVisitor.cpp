#include "paintdata/encoding/DynamicValueVisitor.h"

namespace Zdk {

struct DynamicValueVisitor::Private
{
    struct Rule
    {
        DynamicValueTrigger trigger;
        DynamicValueAction action;
    };
    std::vector<Rule> rules;
    DynamicValue* parent = nullptr;
};

DynamicValueVisitor::DynamicValueVisitor() : d(std::make_unique<Private>()) {}

DynamicValueVisitor::~DynamicValueVisitor() = default;

void DynamicValueVisitor::addTrigger(DynamicValueTrigger trigger, DynamicValueAction action)
{
    d->rules.push_back({std::move(trigger), std::move(action)});
}

DynamicValue* DynamicValueVisitor::parent() const
{
    return d->parent;
}

void DynamicValueVisitor::visit(DynamicValue& root)
{
    d->parent = nullptr;
    try {
        walk(root);
    } catch (...) {
        d->parent = nullptr;
        throw;
    }
    d->parent = nullptr;
}

void DynamicValueVisitor::walk(DynamicValue& value)
{
    DynamicValue* const enclosing = d->parent;
    const std::size_t ruleCount = d->rules.size();
    for (std::size_t i = 0; i < ruleCount; ++i) {
        Private::Rule& rule = d->rules[i];
        if (rule.trigger(value))
            rule.action(value);
    }
    if (DataNode* node = value.node()) {
        // Entries are stable map nodes: an action may add or remove entries of
        // the value it is given, and the walk sees the entries as they are now.
        for (auto& [id, entry] : node->entries) {
            d->parent = &value;
            walk(entry);
        }
    } else if (DynamicArray* elements = value.elements()) {
        for (std::size_t i = 0; i < elements->size(); ++i)
            walk((*elements)[i]);
    }
    d->parent = enclosing;
}

namespace {

bool isIdentifier(const std::string& name)
{
    for (const char c : name) {
        const bool identifierChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!identifierChar)
            return false;
    }
    return true;
}

} // namespace

NamePattern::NamePattern(std::string name) : m_name(std::move(name))
{
    if (!isIdentifier(m_name))
        m_pattern = std::make_shared<const std::regex>(m_name, std::regex::ECMAScript | std::regex::optimize);
}

bool NamePattern::matches(const std::string& name) const
{
    if (m_pattern)
        return std::regex_match(name, *m_pattern);
    return name == m_name;
}

bool TriggerDictTypeIs::operator()(const DynamicValue& value) const
{
    if (!value.isDictionary() || !value.hasTypeName())
        return false;
    return m_pattern.matches(value.typeName());
}

ActionConformToSchema::ActionConformToSchema(const DynamicValue* templates) : m_templates(templates)
{
    m_scratch.reserve(128);
}

void ActionConformToSchema::operator()(DynamicValue& value)
{
    DataNode* node = value.node();
    if (!node || !node->hasTypeName() || !m_templates)
        return;
    const DataNode* templates = m_templates->node();
    if (!templates)
        return;
    const auto found = templates->entries.find(node->typeNameId);
    if (found == templates->entries.end() || !found->second.node())
        return;
    const DataNode& schema = *found->second.node();
    for (const auto& [id, defaultValue] : schema.entries) {
        if (!node->entries.contains(id))
            node->entries.emplace(id, defaultValue);
    }
    m_scratch.clear();
    for (const auto& [id, entry] : node->entries) {
        if (!schema.entries.contains(id))
            m_scratch.push_back(id);
    }
    for (NameId id : m_scratch)
        node->entries.erase(id);
}

bool triggerIsDict(const DynamicValue& value)
{
    return value.isDictionary();
}

void actionReset(DynamicValue& value)
{
    value.reset();
}

} // namespace Zdk
