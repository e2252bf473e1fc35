#pragma once
// What the property editor and the tools are editing. The paint editor
// derives its targets from this; an edition of nothing is an
// EmptyEditionTarget.
#include "paintdata/Object.h"

#include <typeinfo>

namespace Zdk {

class EditionTarget {
public:
    virtual ~EditionTarget() = default;
    virtual Object editedObject() const = 0;

    // Same kind of target over the same object.
    friend bool operator==(const EditionTarget& a, const EditionTarget& b)
    {
        return typeid(a) == typeid(b) && a.editedObject() == b.editedObject();
    }
};

class EmptyEditionTarget final : public EditionTarget {
public:
    Object editedObject() const override { return {}; }
};

} // namespace Zdk
