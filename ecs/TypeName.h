#pragma once

#include <boost/core/demangle.hpp>

#include <string>
#include <typeinfo>

namespace ecs {

// The readable name of a type, for diagnostics and the debug tools.
template <class T>
const std::string& typeName()
{
    static const std::string name = boost::core::demangle(typeid(T).name());
    return name;
}

} // namespace ecs
