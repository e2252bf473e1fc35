#pragma once

#include "uvsdk/config/Attribute.h"

#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace utilities::config {

class Configurable;

// Returns the attribute member of the object whose configurable part it is
// given; holds only the member's position, so one accessor serves every
// object of the registering class.
template <typename T>
using AttributeAccessor = std::function<TypedAttribute<T>*(Configurable&)>;

template <typename T>
using AttributeAccessors = std::vector<AttributeAccessor<T>>;

// Base of every algorithm object that carries attributes. Configurables form
// a tree (non-owning in both directions) so that a key set on a composite
// reaches the attributes of its sub-algorithms.
class Configurable
{
public:
    explicit Configurable(Configurable* parent = nullptr);
    virtual ~Configurable();

    Configurable(const Configurable&) = delete;
    Configurable& operator=(const Configurable&) = delete;

    // Class-level attribute lists; empty unless a class declares its own.
    virtual const AttributeAccessors<bool>& classBoolAttributes() const;
    virtual const AttributeAccessors<float>& classFloatAttributes() const;
    virtual const AttributeAccessors<unsigned>& classUintAttributes() const;

    Configurable* parent() const { return m_parent; }
    const std::vector<Configurable*>& children() const { return m_children; }
    void setParent(Configurable* parent);

    void addBoolAttribute(AttributeAccessor<bool> accessor);
    void addFloatAttribute(AttributeAccessor<float> accessor);
    void addUintAttribute(AttributeAccessor<unsigned> accessor);
    void registerClassAttributes();

    const AttributeAccessors<bool>& boolAttributes() const { return m_boolAttributes; }
    const AttributeAccessors<float>& floatAttributes() const { return m_floatAttributes; }
    const AttributeAccessors<unsigned>& uintAttributes() const { return m_uintAttributes; }

    // Sets the first attribute of that key and value type, own attributes
    // before children, depth first. Keys compare exactly. False when none.
    bool setAttribute(std::string_view key, bool value);
    bool setAttribute(std::string_view key, float value);
    bool setAttribute(std::string_view key, unsigned value);
    // Every other value type would silently pick one of the above.
    template <typename T>
    bool setAttribute(std::string_view key, T value) = delete;

    // Reads the first attribute of that key and type; false (output
    // untouched) when none.
    bool getAttribute(std::string_view key, float* value);
    bool getAttribute(std::string_view key, bool* value);
    bool getAttribute(std::string_view key, unsigned* value);

private:
    template <typename T>
    AttributeAccessors<T>& attributes();
    template <typename T>
    TypedAttribute<T>* find(std::string_view key);
    template <typename T>
    bool store(std::string_view key, T value);
    template <typename T>
    bool load(std::string_view key, T* value);

    Configurable* m_parent = nullptr;
    // Insertion order, so that which child answers a shared key is fixed.
    std::vector<Configurable*> m_children;
    AttributeAccessors<bool> m_boolAttributes;
    AttributeAccessors<float> m_floatAttributes;
    AttributeAccessors<unsigned> m_uintAttributes;
};

// Accessor of an attribute member of class Owner. The checked downcast also
// works when Configurable is a virtual base of Owner.
template <typename Owner, typename AttributeType>
auto attributeAccessor(AttributeType Owner::*member)
{
    using T = typename AttributeType::ValueType;
    return AttributeAccessor<T>([member](Configurable& configurable) -> TypedAttribute<T>* {
        return &(dynamic_cast<Owner&>(configurable).*member);
    });
}

} // namespace utilities::config
