// Force-included in the clang 14 fuzz build only. libstdc++ 12 declares
// std::expected only when the compiler reports C++20 concepts in full, which
// clang 14 does not. Claiming them for that one header is enough to get
// std::expected; claiming them everywhere would switch std::variant to
// conditionally trivial members that clang 14 cannot compile.
#pragma once
#pragma push_macro("__cpp_concepts")
#undef __cpp_concepts
#define __cpp_concepts 202002L
#include <expected>
#pragma pop_macro("__cpp_concepts")
