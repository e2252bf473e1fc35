#include "uvsdk/metrics/Energies.h"

namespace mesh::metrics {

const char* toString(EnergyType energy)
{
    switch (energy) {
    case EnergyType::Authalic:
        return "authalic";
    case EnergyType::Conformal:
        return "conformal";
    case EnergyType::Isometric:
        return "isometric";
    }
    return nullptr;
}

} // namespace mesh::metrics
