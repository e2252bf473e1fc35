#pragma once

#include <exception>

namespace Zdk {

// Exception of the colour-management code. It carries a pointer to a message
// with static lifetime, so throwing it never allocates.
class ZAVException : public std::exception {
public:
    explicit ZAVException(const char* message) noexcept
        : message_(message)
    {
    }
    ZAVException(const ZAVException&) noexcept = default;
    ZAVException& operator=(const ZAVException&) noexcept = default;
    ~ZAVException() override = default;

    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

} // namespace Zdk
