#include "uvsdk/param/ChartRun.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace parameterize {

double targetAreaOf(const mesh::Mesh& chart)
{
    const mesh::ChartEngine* engine = chart.chartEngine();
    const mesh::SourceScene* scene = engine && engine->manager() ? engine->manager()->sourceScene() : nullptr;
    if (!scene)
        return std::numeric_limits<double>::quiet_NaN();
    return chart.area() / static_cast<double>(scene->totalArea());
}

bool isUsableLayout(const mesh::Mesh& chart, const double* uvs)
{
    const std::size_t count = std::size_t(2) * chart.nbVertices();
    if (!std::all_of(uvs, uvs + count, [](double v) { return std::isfinite(v); }))
        return false;
    const double area = chart.uvArea(uvs);
    return std::isfinite(area) && area > 0.0;
}

bool scaleAndStore(mesh::Mesh& chart, double targetArea, double* uvs)
{
    if (!std::isfinite(targetArea) || targetArea <= 0.0 || !isUsableLayout(chart, uvs))
        return false;
    chart.scaleUVsToArea(targetArea, uvs);
    if (!isUsableLayout(chart, uvs))
        return false;
    chart.setVertexUVs(uvs);
    return true;
}

namespace {

template <typename T>
bool collapsed(const mesh::Mesh& chart, const T* uvs)
{
    const double uvTotal = double(chart.uvArea(uvs)), total = chart.area();
    if (!(uvTotal > 0.0) || !(total > 0.0))
        return true;
    std::size_t off = 0, count = 0;
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles()) {
            const mesh::Vertex* v[3] = {t.corners[0]->vertex(), t.corners[1]->vertex(), t.corners[2]->vertex()};
            const double area3 = 0.5 * double((*v[1]->position() - *v[0]->position())
                                                 .cross(*v[2]->position() - *v[0]->position())
                                                 .norm());
            const double area2 = 0.5 * std::abs(double(chart.uvCrossProduct(uvs, v[0], v[1], v[2])));
            ++count;
            if (!(area3 > 0.0))
                continue;
            const double ratio = (area2 / uvTotal) / (area3 / total);
            off += !(ratio >= 1e-2 && ratio <= 1e2);
        }
    return off * 1000 > count;
}

} // namespace

bool isCollapsedLayout(const mesh::Mesh& chart, const double* uvs)
{
    return collapsed(chart, uvs);
}

bool isCollapsedLayout(const mesh::Mesh& chart, const float* uvs)
{
    return collapsed(chart, uvs);
}

std::int32_t runAndWriteBack(mesh::Mesh& chart, Parameterizer<double, 64, 0>& parameterizer)
{
    const std::uint32_t n = chart.nbVertices();
    utilities::stdhelpers::memory::Array<double, 64> uvs(std::uint64_t(2) * n);
    const double target = targetAreaOf(chart);
    if (parameterizer.run(target, uvs, NoopCallback::instance()) != 0)
        return RunFailed;
    return scaleAndStore(chart, target, uvs.data()) ? RunSucceeded : RunFailed;
}

} // namespace parameterize
