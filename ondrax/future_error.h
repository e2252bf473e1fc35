#pragma once

#include <exception>

namespace ondrax {

enum class future_errc : int {
    broken_promise = 1,   // the producer went away without a result
    reduction_failed = 2,
    no_state = 3,         // the future holds no shared state (or its value was taken)
};

class future_error : public std::exception {
public:
    explicit future_error(int code) noexcept : code_(code) {}
    explicit future_error(future_errc code) noexcept : code_(static_cast<int>(code)) {}

    int code() const noexcept { return code_; }

    // A null pointer for codes the library does not define.
    const char* what() const noexcept override;

private:
    int code_;
};

} // namespace ondrax
