#pragma once

#include "plessa_sdk.h"
#include "uvsdk/util/BlasThreads.h"

#include <cstdint>
#include <utility>

// The one exception boundary of the C interface: every entry point runs its
// body through one of these, so no exception of any type leaves the library,
// and BLAS runs single-threaded inside the library's work.
namespace plessa::api {

// Entry points whose status is the return value. A caught exception becomes
// `exceptionStatus` (-2 for most, other codes where an entry point says so).
template <typename Body>
int32_t guardStatus(int32_t exceptionStatus, Body&& body) noexcept
{
    try {
        const utilities::blas::SingleThreadedScope blas;
        return std::forward<Body>(body)();
    } catch (...) {
        return exceptionStatus;
    }
}

// Entry points that return a handle or a count and write their status
// through a pointer. The status is written on every path (0 first, then the
// body's code); a null status pointer is tolerated. The body returns its
// result and sets `status` when it fails; a failed call returns `failure`.
template <typename Result, typename Body>
Result guardResult(int32_t* statusOut, int32_t initialStatus, int32_t exceptionStatus, Result failure,
                   Body&& body) noexcept
{
    int32_t ignored = 0;
    int32_t& status = statusOut ? *statusOut : ignored;
    status = initialStatus;
    try {
        const utilities::blas::SingleThreadedScope blas;
        Result result = std::forward<Body>(body)(status);
        return status == 0 ? result : failure; // success is 0 in every family
    } catch (...) {
        status = exceptionStatus;
        return failure;
    }
}

// Entry points without a status: a caught exception gives `failure`.
template <typename Result, typename Body>
Result guardValue(Result failure, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

// Entry points that return nothing.
template <typename Body>
void guardVoid(Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

} // namespace plessa::api
