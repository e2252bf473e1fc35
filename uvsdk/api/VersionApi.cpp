#include "plessa_sdk.h"
#include "uvsdk/BuildInfo.h"
#include "uvsdk/api/Boundary.h"

#include <cctype>
#include <string>
#include <string_view>

// Version numbers and build hash are fixed for a release; the target and the
// platform come from the compiler and system this build was configured with.
namespace {

constexpr int32_t kMajor = 0;
constexpr int32_t kMinor = 10;
constexpr int32_t kPatch = 3;
constexpr int32_t kBuildNumber = 7;
constexpr const char* kBuildHash = "bb617a9f";
constexpr const char* kPreRelease = "";

// "GNU 12.2.0" gives "gnu12": compiler family and major version, one token so
// that the dot-separated build identifier stays parseable.
std::string targetFromCompiler(std::string_view compiler)
{
    std::string target;
    const size_t space = compiler.find(' ');
    for (char c : compiler.substr(0, space)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            target += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (space != std::string_view::npos) {
        for (char c : compiler.substr(space + 1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                break;
            target += c;
        }
    }
    return target.empty() ? std::string("unknown") : target;
}

// "Linux x86_64" gives "x86_64".
std::string platformFromSystem(std::string_view system)
{
    const size_t space = system.rfind(' ');
    const std::string_view processor = space == std::string_view::npos ? system : system.substr(space + 1);
    return processor.empty() ? std::string("unknown") : std::string(processor);
}

struct VersionStrings
{
    std::string buildNumber = std::to_string(kBuildNumber);
    std::string shortVersion =
        std::to_string(kMajor) + "." + std::to_string(kMinor) + "." + std::to_string(kPatch);
    std::string fullVersion = shortVersion + "+" + buildNumber + "." + kBuildHash;
    std::string target = targetFromCompiler(PLESSA_BUILD_COMPILER);
    std::string platform = platformFromSystem(PLESSA_BUILD_SYSTEM);
    std::string buildId = shortVersion + "+" + buildNumber + "." + target + "." + kPreRelease + ".standard.full."
        + kBuildHash;
};

// Built once (thread-safe) and kept until the library unloads.
const VersionStrings& versionStrings()
{
    static const VersionStrings strings;
    return strings;
}

// The strings are built on first use; an allocation failure then gives "".
const char* versionText(std::string VersionStrings::*member)
{
    return plessa::api::guardValue<const char*>("", [member] { return (versionStrings().*member).c_str(); });
}

} // namespace

extern "C" {

int32_t plessa_version_major(void) { return kMajor; }
int32_t plessa_version_minor(void) { return kMinor; }
int32_t plessa_version_patch(void) { return kPatch; }
int32_t plessa_build_number(void) { return kBuildNumber; }
const char* plessa_build_number_str(void) { return versionText(&VersionStrings::buildNumber); }
const char* plessa_short_version(void) { return versionText(&VersionStrings::shortVersion); }
const char* plessa_app_version(void) { return versionText(&VersionStrings::shortVersion); }
const char* plessa_full_version(void) { return versionText(&VersionStrings::fullVersion); }
const char* plessa_build_hash(void) { return kBuildHash; }
const char* plessa_build_id(void) { return versionText(&VersionStrings::buildId); }
const char* plessa_platform(void) { return versionText(&VersionStrings::platform); }
const char* plessa_target(void) { return versionText(&VersionStrings::target); }
const char* plessa_pre_release_version(void) { return kPreRelease; }

} // extern "C"
