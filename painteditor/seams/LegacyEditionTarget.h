#pragma once
// Stand-in for the paint editor's legacy edition target (painteditor/,
// editor shell) until it lands: the edition of an action in a layer stack.
#include "kxapplicationstate/EditionTarget.h"

namespace Zdk {

class LegacyEditionTarget final : public EditionTarget {
public:
    explicit LegacyEditionTarget(Object action = {})
        : action_(std::move(action))
    {
    }
    Object editedObject() const override { return action_; }

private:
    Object action_;
};

} // namespace Zdk
