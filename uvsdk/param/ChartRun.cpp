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
