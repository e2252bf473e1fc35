#pragma once

#include <ostream>
#include <string>

namespace utilities::config {

// A named, typed parameter of an algorithm object. Keys are lower-case words
// joined by "-", labels are display names.
class AttributeBase
{
public:
    virtual ~AttributeBase() = default;
    virtual const std::string& key() const = 0;
    virtual const std::string& label() const = 0;
    virtual std::ostream& print(std::ostream& stream) const = 0;
};

inline std::ostream& operator<<(std::ostream& stream, const AttributeBase& attribute)
{
    return attribute.print(stream);
}

// Values are stored as given: no bounds, no clamping, no notification.
template <typename T>
class TypedAttribute : public AttributeBase
{
public:
    using ValueType = T;

    explicit TypedAttribute(T initial) : m_value(initial) {}

    T value() const { return m_value; }
    virtual void set(T value) { m_value = value; }

    std::ostream& print(std::ostream& stream) const override
    {
        return stream << "Attribute{" << key() << "=" << m_value << "}";
    }

private:
    T m_value;
};

// An attribute whose key and label come from a traits class (an empty class
// with `using ValueType`, static `key()` and `label()`). The strings are made
// once per process and shared by every instance.
template <typename Traits>
class Attribute : public TypedAttribute<typename Traits::ValueType>
{
public:
    using TypedAttribute<typename Traits::ValueType>::TypedAttribute;

    const std::string& key() const override
    {
        static const std::string text(Traits::key());
        return text;
    }

    const std::string& label() const override
    {
        static const std::string text(Traits::label());
        return text;
    }
};

} // namespace utilities::config
