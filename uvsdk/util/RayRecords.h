#pragma once
// Ray records for single-ray queries of the ray tracer: far at +infinity, every
// mask bit set, the hit marked empty. The direction is taken as given.

#include <embree3/rtcore_ray.h>

#include <limits>

namespace utilities {

inline void makeRay(const float origin[3], const float direction[3], float tnear, RTCRay& ray)
{
    ray.org_x = origin[0];
    ray.org_y = origin[1];
    ray.org_z = origin[2];
    ray.tnear = tnear;
    ray.dir_x = direction[0];
    ray.dir_y = direction[1];
    ray.dir_z = direction[2];
    ray.time = 0.f;
    ray.tfar = std::numeric_limits<float>::infinity();
    ray.mask = 0xFFFFFFFFu;
    ray.id = 0;
    ray.flags = 0;
}

inline void makeRayHit(const float origin[3], const float direction[3], float tnear, RTCRayHit& rayHit)
{
    makeRay(origin, direction, tnear, rayHit.ray);
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
}

} // namespace utilities
