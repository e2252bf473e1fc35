#include "uvsdk/config/Configurable.h"

#include <algorithm>

namespace utilities::config {

Configurable::Configurable(Configurable* parent)
{
    setParent(parent);
}

Configurable::~Configurable()
{
    setParent(nullptr);
}

const AttributeAccessors<bool>& Configurable::classBoolAttributes() const
{
    static const AttributeAccessors<bool> none;
    return none;
}

const AttributeAccessors<float>& Configurable::classFloatAttributes() const
{
    static const AttributeAccessors<float> none;
    return none;
}

const AttributeAccessors<unsigned>& Configurable::classUintAttributes() const
{
    static const AttributeAccessors<unsigned> none;
    return none;
}

void Configurable::setParent(Configurable* parent)
{
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (m_parent)
        m_parent->m_children.push_back(this);
}

void Configurable::addBoolAttribute(AttributeAccessor<bool> accessor)
{
    m_boolAttributes.push_back(std::move(accessor));
}

void Configurable::addFloatAttribute(AttributeAccessor<float> accessor)
{
    m_floatAttributes.push_back(std::move(accessor));
}

void Configurable::addUintAttribute(AttributeAccessor<unsigned> accessor)
{
    m_uintAttributes.push_back(std::move(accessor));
}

void Configurable::registerClassAttributes()
{
    for (const auto& accessor : classBoolAttributes())
        m_boolAttributes.push_back(accessor);
    for (const auto& accessor : classFloatAttributes())
        m_floatAttributes.push_back(accessor);
    for (const auto& accessor : classUintAttributes())
        m_uintAttributes.push_back(accessor);
}

template <typename T>
AttributeAccessors<T>& Configurable::attributes()
{
    if constexpr (std::is_same_v<T, bool>)
        return m_boolAttributes;
    else if constexpr (std::is_same_v<T, float>)
        return m_floatAttributes;
    else
        return m_uintAttributes;
}

template <typename T>
TypedAttribute<T>* Configurable::find(std::string_view key)
{
    for (const auto& accessor : attributes<T>()) {
        TypedAttribute<T>* attribute = accessor(*this);
        if (attribute->key() == key)
            return attribute;
    }
    for (Configurable* child : m_children) {
        if (TypedAttribute<T>* attribute = child->find<T>(key))
            return attribute;
    }
    return nullptr;
}

template <typename T>
bool Configurable::store(std::string_view key, T value)
{
    TypedAttribute<T>* attribute = find<T>(key);
    if (attribute)
        attribute->set(value);
    return attribute != nullptr;
}

template <typename T>
bool Configurable::load(std::string_view key, T* value)
{
    TypedAttribute<T>* attribute = find<T>(key);
    if (attribute && value)
        *value = attribute->value();
    return attribute != nullptr;
}

bool Configurable::setAttribute(std::string_view key, bool value) { return store(key, value); }
bool Configurable::setAttribute(std::string_view key, float value) { return store(key, value); }
bool Configurable::setAttribute(std::string_view key, unsigned value) { return store(key, value); }
bool Configurable::getAttribute(std::string_view key, float* value) { return load(key, value); }
bool Configurable::getAttribute(std::string_view key, bool* value) { return load(key, value); }
bool Configurable::getAttribute(std::string_view key, unsigned* value) { return load(key, value); }

} // namespace utilities::config
