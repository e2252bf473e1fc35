#pragma once
// The product's own constants: its web addresses and the full build version.
#include <QString>

namespace Zdk {

// A web address the user can open. Addresses are translatable strings of the
// "MattraTintorUrl" context so that a translation can point to a local page.
QString productUrl(const char* address);

// The product's web addresses.
namespace Urls {
inline constexpr const char* releaseNotes = "https://www.corvane.example/atelion/release-notes";
inline constexpr const char* tutorials = "https://www.corvane.example/atelion/tutorials";
inline constexpr const char* documentation = "https://docs.corvane.example/atelion";
inline constexpr const char* shortcuts = "https://docs.corvane.example/atelion/shortcuts";
inline constexpr const char* forums = "https://forums.corvane.example/atelion";
inline constexpr const char* feedback = "https://www.corvane.example/atelion/feedback";
inline constexpr const char* website = "https://www.corvane.example/atelion";
inline constexpr const char* communityAssets =
    "https://share.corvane.example/?trackingid=atelion&mv=home-screen&mv2=community-assets";
inline constexpr const char* gpuDriverCompatibility = "https://docs.corvane.example/atelion/gpu-drivers";
inline constexpr const char* gpuTimeouts = "https://docs.corvane.example/atelion/gpu-timeouts";
inline constexpr const char* amdDrivers = "https://www.amd.com/en/support";
inline constexpr const char* sourceRevision = "https://source.corvane.example/atelion/commit/%1";
} // namespace Urls

// Version, build number, tool chain, architecture, graphics API and source
// revision, as shown by the version and about boxes and the status bar.
QString fullBuildVersionString();

// The product's rights notice.
QString rightsNotice();

} // namespace Zdk
