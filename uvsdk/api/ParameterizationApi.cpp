#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/param/AlignedArray.h"
#include "uvsdk/param/ChartRun.h"
#include "uvsdk/param/FaceProjection.h"
#include "uvsdk/param/LogarithmicMap.h"
#include "uvsdk/param/NonLinearMapRunners.h"
#include "uvsdk/param/EigenvectorConformalMap.h"

#include <algorithm>
#include <cmath>
#include <exception>

using namespace plessa::api;

namespace {

constexpr int32_t kFailed = PLESSA_PARAMETERIZATION_METHOD_FAILED;
constexpr int32_t kInvalid = PLESSA_PARAMETERIZATION_INVALID_ARGUMENT;
constexpr int32_t kException = PLESSA_PARAMETERIZATION_EXCEPTION;

// Three orthonormal axes, each within 1e-12.
bool isOrthonormalFrame(const double* axes)
{
    for (int i = 0; i < 3; ++i) {
        const double* a = axes + 3 * i;
        const double s = (a[0] * a[0] + a[1] * a[1]) + a[2] * a[2];
        if (!(std::abs(s - 1.0) <= 1e-12 * std::min(std::abs(s), 1.0)))
            return false;
        for (int j = 0; j < i; ++j) {
            const double* b = axes + 3 * j;
            if (!(std::abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) <= 1e-12))
                return false;
        }
    }
    return true;
}

template <typename Body>
int32_t guarded(Body&& body) noexcept
{
    return guardStatus(kException, std::forward<Body>(body));
}

} // namespace

extern "C" {

int32_t plessa_parameterize_face_projection(plessa_chart* chart)
{
    if (!chart)
        return kInvalid;
    return guarded([&] {
        mesh::Mesh& target = *fromHandle(chart);
        parameterize::face_projection::Parameterizer<double, 64, 0> parameterizer(&target);
        return parameterize::runAndWriteBack(target, parameterizer);
    });
}

int32_t plessa_parameterize_scm(plessa_chart* chart)
{
    if (!chart)
        return kInvalid;
    return guarded([&] {
        mesh::Mesh& target = *fromHandle(chart);
        parameterize::scm::Parameterizer<double, 64, 0> parameterizer(&target);
        return parameterize::runAndWriteBack(target, parameterizer);
    });
}

int32_t plessa_parameterize_logarithmic_map(plessa_chart* chart, const plessa_face* face, uint32_t position,
                                            const double* axes, double radius)
{
    if (!chart || !face || !axes)
        return kInvalid;
    return guarded([&]() -> int32_t {
        mesh::Mesh& target = *fromHandle(chart);
        const mesh::Face* source = fromHandle(face);
        const auto& faces = target.faces();
        if (std::find(faces.begin(), faces.end(), source) == faces.end())
            return kInvalid;
        if (position >= source->nbVertices() || !isOrthonormalFrame(axes) || !(radius > 0.0) ||
            !std::isfinite(radius))
            return kInvalid;
        const mesh::Halfedge* h = source->halfedge();
        for (uint32_t i = 0; i < position; ++i)
            h = h->next();
        utilities::stdhelpers::memory::Array<double, 64> uvs(std::uint64_t(2) * target.nbVertices());
        const parameterize::logarithmic_map::LogarithmicMap map(target);
        if (map.compute(h->vertex(), axes, radius, uvs.data()) != 0)
            return kFailed;
        const double* begin = uvs.data();
        if (!std::all_of(begin, begin + 2 * std::size_t(target.nbVertices()), [](double v) { return std::isfinite(v); }))
            return kFailed;
        target.setVertexUVs(uvs.data());
        return 0;
    });
}

int32_t plessa_parameterize_non_linear_map(plessa_chart* chart, const void* convergence, int32_t energy,
                                           int32_t injectivity, const float* border, int32_t solver,
                                           const int32_t* history, int32_t line_search, int32_t condition,
                                           const float* line_search_constant)
{
    if (!chart || line_search != 0 || condition < 0 || condition > 2)
        return kInvalid;
    return guarded([&] {
        mesh::Mesh& target = *fromHandle(chart);
        const parameterize::nlm::NonLinearMapChoice choice{convergence, energy, injectivity, border,
                                                           solver,      history, line_search_constant};
        switch (condition) {
        case 0:
            return parameterize::nlm::runArmijo(target, choice);
        case 1:
            return parameterize::nlm::runStrongWolfe(target, choice);
        default:
            return parameterize::nlm::runWolfe(target, choice);
        }
    });
}

} // extern "C"
