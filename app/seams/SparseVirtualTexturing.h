#pragma once
// Stand-in for the hardware-acceleration state of the virtual texture pool
// (svt/) until it lands.
#include <optional>
#include <variant>

namespace Zdk {

struct SvtSupported {
    bool defaultValue = false;
};
struct SvtUnsupported {
    int reason = 0; // 0 operating system, 1 GPU vendor, 2 GPU device
};
struct SvtDriverIssue {
    int reason = 0; // 0 drivers lack the feature, 1 known driver issues
};

struct SvtHardwareAccelerationState {
    std::variant<SvtSupported, SvtUnsupported, SvtDriverIssue> support;
    std::optional<bool> stored;
    std::optional<bool> environment;
};

SvtHardwareAccelerationState readSvtHardwareAccelerationState();
bool isSvtHardwareAccelerationEnabled(const SvtHardwareAccelerationState& state);
void setSvtHardwareAcceleration(bool enabled);
inline const char* svtHardwareAccelerationVariableName()
{
    return "MATTRA_TINTOR_SVT_HARDWARE_ACCELERATION";
}

} // namespace Zdk
