#include "zdkqt/CameraConversions.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Zdk {

float fieldOfViewFromFocalLength(float focalLength, float filmSize)
{
    if (!(focalLength > 0.f))
        return std::numbers::pi_v<float>;
    return 2.f * std::atan(filmSize * 0.5f / focalLength);
}

float focalLengthFromFieldOfView(float fieldOfView, float filmSize)
{
    if (!(fieldOfView > 0.f))
        return std::numeric_limits<float>::infinity();
    if (fieldOfView >= std::numbers::pi_v<float>)
        return 0.f;
    return filmSize * 0.5f / std::tan(fieldOfView * 0.5f);
}

} // namespace Zdk
