#include "uvsdk/seam/FaceScene.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/RayRecords.h"

#include <limits>

namespace mesh::raytracing {

namespace backend = preprocess::vertices_visibility_backend;

float FaceScene::backFaceDistance(const float origin[3], const float direction[3], float tnear) const
{
    if (!scene_)
        return std::numeric_limits<float>::infinity();
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rayHit;
    utilities::makeRayHit(origin, direction, tnear, rayHit);
    rtcIntersect1(scene_->handle(), &context, &rayHit);
    return rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID ? std::numeric_limits<float>::infinity() : rayHit.ray.tfar;
}

FaceScene buildFaceScene(const SourceMesh& source, std::span<const Face* const> faces)
{
    // The faces' triangles lie in runs of the source triangle array: a chart
    // grown face by face gives few intervals, so the hit filter's lookup stays
    // cheap.
    auto visibility = std::make_shared<SceneVisibility>(1);
    for (const Face* face : faces) {
        const std::span<const FaceTriangle> triangles = face->triangles();
        if (triangles.empty())
            continue;
        const std::uint32_t first = source.triangleIndex(triangles.data());
        visibility->addTriangles(0, SceneVisibility::TriangleSet::Interval::right_open(
                                        first, first + static_cast<std::uint32_t>(triangles.size())));
    }
    return FaceScene(std::make_unique<backend::EmbreeScene>(std::span<const SourceMesh>(&source, 1),
                                                            std::move(visibility), backend::HitFilter::AlongNormal));
}

} // namespace mesh::raytracing
