#pragma once
// A value handed to encoding or produced by translation: nothing, a
// primitive, an object, a struct, or a list of such values.

#include "paintdata/Object.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/Struct.h"

#include <variant>
#include <vector>

namespace Zdk {

class DataValue;
using DataValueList = std::vector<DataValue>;

class DataValue : public std::variant<std::monostate, Primitive, Object, Struct, DataValueList>
{
public:
    using variant::variant;

    const Object* object() const { return std::get_if<Object>(this); }
    const Struct* structValue() const { return std::get_if<Struct>(this); }
    const Primitive* primitive() const { return std::get_if<Primitive>(this); }
};

} // namespace Zdk
