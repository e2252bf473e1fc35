#pragma once
// Focal length and field of view of a camera, in the film size's length unit
// and in radians.

namespace Zdk {

// 2·atan(film / (2·focal)); a focal length of zero or less gives the widest
// possible angle, π.
float fieldOfViewFromFocalLength(float focalLength, float filmSize);

// film / (2·tan(fov / 2)); an angle of zero or less gives an infinite focal
// length, an angle of π or more a focal length of zero.
float focalLengthFromFieldOfView(float fieldOfView, float filmSize);

} // namespace Zdk
