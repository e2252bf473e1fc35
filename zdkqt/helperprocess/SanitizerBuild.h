#pragma once
// Whether this build runs under AddressSanitizer, whose runtime reserves far
// more address space than any memory limit a helper process is given, and
// takes over the allocator.

#if defined(__SANITIZE_ADDRESS__)
#define ATELION_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ATELION_SANITIZER_BUILD 1
#endif
#endif
#ifndef ATELION_SANITIZER_BUILD
#define ATELION_SANITIZER_BUILD 0
#endif

namespace Zdk {

inline constexpr bool kSanitizerBuild = ATELION_SANITIZER_BUILD;

} // namespace Zdk
