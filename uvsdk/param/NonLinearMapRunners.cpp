#include "uvsdk/param/NonLinearMapRunners.h"

namespace parameterize::nlm {

namespace {

std::int32_t dispatch(mesh::Mesh&, const NonLinearMapChoice& choice)
{
    if (choice.energy < 0 || choice.energy > 1 || choice.injectivity < 0 || choice.injectivity > 1 ||
        choice.solver < 0 || choice.solver > 3)
        return kInvalidChoice;
    return kRunFailed;
}

} // namespace

bool isAvailable()
{
    return false;
}

std::int32_t runArmijo(mesh::Mesh& chart, const NonLinearMapChoice& choice)
{
    return dispatch(chart, choice);
}

std::int32_t runStrongWolfe(mesh::Mesh& chart, const NonLinearMapChoice& choice)
{
    return dispatch(chart, choice);
}

std::int32_t runWolfe(mesh::Mesh& chart, const NonLinearMapChoice& choice)
{
    return dispatch(chart, choice);
}

} // namespace parameterize::nlm
