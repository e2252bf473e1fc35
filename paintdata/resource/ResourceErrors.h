#pragma once
// The failures of saving and relocating resources, apart so that callers can
// catch them without pulling in the resource base.

#include <stdexcept>

namespace Zdk {

class save_resource_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class relocate_resource_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Zdk
