#pragma once
// The rule-driven walk with which upgrade steps rewrite decoded trees: each
// rule is a trigger (a test of one value) and an action (an edit of it); the
// walk runs every rule on every value, pre-order, and descends into what the
// actions left.

#include "paintdata/encoding/DynamicValue.h"

#include <boost/core/noncopyable.hpp>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Zdk {

using DynamicValueTrigger = std::function<bool(const DynamicValue&)>;
using DynamicValueAction = std::function<void(DynamicValue&)>;

class DynamicValueVisitor : private boost::noncopyable
{
public:
    DynamicValueVisitor();
    ~DynamicValueVisitor();

    // Rules run in the order they were added; empty parts fail when the walk reaches them.
    void addTrigger(DynamicValueTrigger trigger, DynamicValueAction action);
    void add(DynamicValueTrigger trigger, DynamicValueAction action) { addTrigger(std::move(trigger), std::move(action)); }

    void visit(DynamicValue& root);
    void apply(DynamicValue& root) { visit(root); }

    // The dictionary enclosing the value whose rules run; null at the root and
    // between walks. Elements of an array see the dictionary holding the array.
    DynamicValue* parent() const;
    DynamicValue* currentParent() const { return parent(); }

private:
    struct Private;
    void walk(DynamicValue& value);

    std::unique_ptr<Private> d;
};

// A type name, or a pattern for one: a plain identifier (letters, digits, "_")
// is compared literally, anything else is a regular expression that must
// match the whole name.
class NamePattern
{
public:
    NamePattern(std::string name);
    NamePattern(const char* name) : NamePattern(std::string(name)) {}

    bool matches(const std::string& name) const;
    const std::string& text() const { return m_name; }

private:
    std::string m_name;
    // Shared by copies; null in literal mode.
    std::shared_ptr<const std::regex> m_pattern;
};

// Selects the dictionaries whose type name matches.
class TriggerDictTypeIs
{
public:
    explicit TriggerDictTypeIs(const std::string& name) : m_pattern(name) {}
    explicit TriggerDictTypeIs(const char* name) : m_pattern(name) {}
    explicit TriggerDictTypeIs(NamePattern pattern) : m_pattern(std::move(pattern)) {}

    bool operator()(const DynamicValue& value) const;

private:
    NamePattern m_pattern;
};

// Brings a dictionary to the member set of its class's template: missing
// members are added as copies of the template's values, unknown ones removed,
// the others kept whatever they hold. Dictionaries without type name, or of
// a class without template, are left alone.
class ActionConformToSchema
{
public:
    // templates: a dictionary of template dictionaries by type name, not owned.
    explicit ActionConformToSchema(const DynamicValue* templates);

    void operator()(DynamicValue& value);

private:
    const DynamicValue* m_templates;
    std::vector<NameId> m_scratch;
};

bool triggerIsDict(const DynamicValue& value);
void actionReset(DynamicValue& value);

} // namespace Zdk
