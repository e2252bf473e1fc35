#include "uvsdk/visibility/EmbreeScene.h"

#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/NumericCast.h"
#include "uvsdk/util/RayRecords.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace mesh::preprocess::vertices_visibility_backend {

namespace {

constexpr int kValid = -1;

const SceneVisibility::TriangleSet& triangleSetOf(const RTCFilterFunctionNArguments* args)
{
    return **static_cast<const SceneVisibility::TriangleSet* const*>(args->geometryUserPtr);
}

float facingOf(const RTCFilterFunctionNArguments* args)
{
    const RTCRay& ray = *reinterpret_cast<const RTCRay*>(args->ray);
    const RTCHit& hit = *reinterpret_cast<const RTCHit*>(args->hit);
    return ray.dir_x * hit.Ng_x + ray.dir_y * hit.Ng_y + ray.dir_z * hit.Ng_z;
}

std::uint32_t primitiveOf(const RTCFilterFunctionNArguments* args)
{
    return reinterpret_cast<const RTCHit*>(args->hit)->primID;
}

void allHits(const RTCFilterFunctionNArguments* args)
{
    if (args->valid[0] != kValid)
        return;
    if (!triangleSetOf(args).contains(primitiveOf(args)))
        args->valid[0] = 0;
}

void opposingNormal(const RTCFilterFunctionNArguments* args)
{
    if (args->valid[0] != kValid)
        return;
    if (!(facingOf(args) < 0.f) || !triangleSetOf(args).contains(primitiveOf(args)))
        args->valid[0] = 0;
}

void alongNormal(const RTCFilterFunctionNArguments* args)
{
    if (args->valid[0] != kValid)
        return;
    if (facingOf(args) < 0.f || !triangleSetOf(args).contains(primitiveOf(args)))
        args->valid[0] = 0;
}

[[noreturn]] void throwEmbreeError(RTCDevice device, const char* what)
{
    const RTCError code = device ? rtcGetDeviceError(device) : RTC_ERROR_UNKNOWN;
    throw std::runtime_error(std::string("Embree: cannot create ") + what + " (error " +
                             std::to_string(static_cast<int>(code)) + ")");
}

} // namespace

bool RayHit::isConsistent() const
{
    return hasHit() || !std::isfinite(distance);
}

RTCFilterFunctionN filterFunction(HitFilter filter)
{
    switch (filter) {
    case HitFilter::AllHits:
        return allHits;
    case HitFilter::OpposingNormal:
        return opposingNormal;
    case HitFilter::AlongNormal:
        return alongNormal;
    }
    return nullptr;
}

EmbreeScene::EmbreeScene(std::span<const SourceMesh> meshes, std::shared_ptr<SceneVisibility> visibility,
                         HitFilter filter)
    : visibility_(std::move(visibility))
{
    if (!visibility_ || visibility_->sets().size() != meshes.size())
        throw std::invalid_argument("Scene visibility needs one triangle set per mesh");
    try {
        device_ = rtcNewDevice(nullptr);
        if (!device_)
            throwEmbreeError(nullptr, "device");
        scene_ = rtcNewScene(device_);
        if (!scene_)
            throwEmbreeError(device_, "scene");
        // Every vertex casts up to one ray per view against a scene built
        // once: a better hierarchy repays its build time many times over.
        rtcSetSceneBuildQuality(scene_, RTC_BUILD_QUALITY_HIGH);
        geometries_.reserve(meshes.size());
        const RTCFilterFunctionN callback = filterFunction(filter);
        for (const SourceMesh& mesh : meshes) {
            RTCGeometry geometry = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
            if (!geometry)
                throwEmbreeError(device_, "geometry");
            rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_HIGH);
            geometries_.push_back(geometry);

            const std::uint32_t nbPositions = mesh.nbCoordinates();
            auto* positions = static_cast<float*>(rtcSetNewGeometryBuffer(
                geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), nbPositions));
            const std::uint32_t nbTriangles = mesh.nbTriangles();
            auto* indices = static_cast<std::uint32_t*>(rtcSetNewGeometryBuffer(
                geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(std::uint32_t), nbTriangles));
            if ((nbPositions && !positions) || (nbTriangles && !indices))
                throwEmbreeError(device_, "buffer");
            for (std::uint32_t i = 0; i < nbPositions; ++i) {
                const Point& p = mesh.coordinates()[i];
                positions[3 * i] = p.x();
                positions[3 * i + 1] = p.y();
                positions[3 * i + 2] = p.z();
            }
            for (std::uint32_t t = 0; t < nbTriangles; ++t) {
                const FaceTriangle& triangle = mesh.triangles()[t];
                for (int k = 0; k < 3; ++k)
                    indices[3 * t + k] = mesh.coordinateIndex(triangle.corners[k]->vertex()->position());
            }
            rtcSetGeometryIntersectFilterFunction(geometry, callback);
            rtcSetGeometryOccludedFilterFunction(geometry, callback);
            rtcAttachGeometry(scene_, geometry);
            rtcCommitGeometry(geometry);
        }
        rtcCommitScene(scene_);
        if (rtcGetDeviceError(device_) != RTC_ERROR_NONE)
            throwEmbreeError(device_, "scene");
        bindUserData();
    } catch (...) {
        release();
        throw;
    }
}

EmbreeScene::~EmbreeScene()
{
    release();
}

void EmbreeScene::release() noexcept
{
    for (RTCGeometry geometry : geometries_)
        rtcReleaseGeometry(geometry);
    geometries_.clear();
    if (scene_)
        rtcReleaseScene(scene_);
    scene_ = nullptr;
    if (device_)
        rtcReleaseDevice(device_);
    device_ = nullptr;
}

void EmbreeScene::setSceneVisibility(std::shared_ptr<SceneVisibility> visibility)
{
    if (!visibility || visibility->sets().size() != geometries_.size())
        throw std::invalid_argument("Scene visibility needs one triangle set per mesh");
    std::shared_ptr<SceneVisibility> previous = std::move(visibility_);
    visibility_ = std::move(visibility);
    bindUserData();
}

void EmbreeScene::bindUserData()
{
    userDataSlots_.clear();
    // The slots' addresses are the geometries' user data: no reallocation
    // may happen after the first one is handed out.
    userDataSlots_.reserve(visibility_->sets().size());
    for (const SceneVisibility::TriangleSet& set : visibility_->sets()) {
        const std::uint32_t i = utilities::toU32(userDataSlots_.size());
        userDataSlots_.push_back(&set);
        rtcSetGeometryUserData(geometries_[i], &userDataSlots_.back());
    }
}

bool EmbreeScene::occluded(const float origin[3], const float direction[3]) const
{
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay ray;
    utilities::makeRay(origin, direction, 0.f, ray);
    rtcOccluded1(scene_, &context, &ray);
    return ray.tfar == -std::numeric_limits<float>::infinity();
}

RayHit EmbreeScene::intersect(const float origin[3], const float direction[3]) const
{
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rayHit;
    utilities::makeRayHit(origin, direction, 0.f, rayHit);
    rtcIntersect1(scene_, &context, &rayHit);
    RayHit result;
    for (int k = 0; k < 3; ++k) {
        result.origin[k] = origin[k];
        result.direction[k] = direction[k];
    }
    result.distance = rayHit.ray.tfar;
    result.geometry = rayHit.hit.geomID;
    result.triangle = rayHit.hit.primID;
    result.u = rayHit.hit.u;
    result.v = rayHit.hit.v;
    return result;
}

} // namespace mesh::preprocess::vertices_visibility_backend
