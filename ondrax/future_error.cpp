#include "ondrax/future_error.h"

namespace ondrax {

const char* future_error::what() const noexcept
{
    switch (code_) {
    case 1:
        return "broken promise";
    case 2:
        return "reduction failed";
    case 3:
        return "no state";
    default:
        return nullptr;
    }
}

} // namespace ondrax
