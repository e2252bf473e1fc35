#pragma once
// The version of the application as stamped into the projects it writes.
namespace Zdk {

struct ProjectVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    bool operator==(const ProjectVersion&) const = default;
};

inline constexpr ProjectVersion kApplicationVersion{9, 0, 0};

} // namespace Zdk
