#include "app/seams/SparseVirtualTexturing.h"

#include <QSettings>
#include <QVariant>

namespace Zdk {

SvtHardwareAccelerationState readSvtHardwareAccelerationState()
{
    SvtHardwareAccelerationState state;
    // No virtual texture pool exists to use the hardware, so no device counts
    // as supporting it; the General page does not ask while the pool's slot
    // is empty, and shows the option as not available in this build.
    state.support = SvtUnsupported{2};
    QSettings settings;
    settings.beginGroup(QStringLiteral("SVT"));
    if (settings.contains(QStringLiteral("HARDWARE_ACCELERATED")))
        state.stored = settings.value(QStringLiteral("HARDWARE_ACCELERATED")).toBool();
    if (qEnvironmentVariableIsSet(svtHardwareAccelerationVariableName()))
        state.environment = QVariant(qEnvironmentVariable(svtHardwareAccelerationVariableName())).toBool();
    return state;
}

bool isSvtHardwareAccelerationEnabled(const SvtHardwareAccelerationState& state)
{
    const auto* supported = std::get_if<SvtSupported>(&state.support);
    if (supported == nullptr)
        return false;
    if (state.environment)
        return *state.environment;
    if (state.stored)
        return *state.stored;
    return supported->defaultValue;
}

void setSvtHardwareAcceleration(bool enabled)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("SVT"));
    settings.setValue(QStringLiteral("HARDWARE_ACCELERATED"), enabled);
}

} // namespace Zdk
