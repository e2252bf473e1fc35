#include "uvsdk/visibility/Camera.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>

namespace mesh::preprocess::vertices_visibility_backend {

namespace {

// Normalises after scaling by the largest component, so tiny and huge
// vectors keep their direction; a zero vector stays zero.
Eigen::Vector3f scaledNormalized(const Eigen::Vector3f& v)
{
    const float largest = v.cwiseAbs().maxCoeff();
    if (!(largest > 0.f))
        return Eigen::Vector3f::Zero();
    const Eigen::Vector3f scaled = v / largest;
    return scaled / scaled.norm();
}

} // namespace

Camera::Camera() = default;

void Camera::setPerspective(float verticalAngle, float aspect, float nearPlane, float farPlane)
{
    const float top = std::tan(verticalAngle * 0.5f) * nearPlane;
    const float right = top * aspect;
    projection_.setZero();
    projection_(0, 0) = nearPlane / right;
    projection_(1, 1) = nearPlane / top;
    projection_(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    projection_(3, 2) = -1.f;
    projection_(2, 3) = -2.f * farPlane * nearPlane / (farPlane - nearPlane);
    inverseProjection_ = projection_.inverse();
}

Camera::Frustum Camera::frustum() const
{
    Frustum f;
    const Eigen::Matrix4f& p = projection_;
    if (p(3, 3) == 1.f) {
        f.left = (-1.f - p(0, 3)) / p(0, 0);
        f.right = (1.f - p(0, 3)) / p(0, 0);
        f.bottom = (-1.f - p(1, 3)) / p(1, 1);
        f.top = (1.f - p(1, 3)) / p(1, 1);
        f.nearPlane = (p(2, 3) + 1.f) / p(2, 2);
        f.farPlane = (p(2, 3) - 1.f) / p(2, 2);
        return f;
    }
    // Eigen stores column-major: P[3][2] of the column-major convention is (2, 3).
    f.nearPlane = p(2, 3) / (p(2, 2) - 1.f);
    f.farPlane = p(2, 3) / (p(2, 2) + 1.f);
    f.right = f.nearPlane / p(0, 0);
    f.left = -f.right;
    f.top = f.nearPlane / p(1, 1);
    f.bottom = -f.top;
    return f;
}

void Camera::fitSphere(const Eigen::Vector3f& centre, float radius, const Eigen::Vector3f& direction,
                       const Eigen::Vector3f& up)
{
    if (projection_(3, 2) != -1.f)
        return;
    const Frustum f = frustum();
    const float halfVertical = std::atan(f.top / f.nearPlane);
    const float halfHorizontal = std::atan(f.right / f.nearPlane);
    const float d = std::max(radius / std::tan(halfVertical), radius / std::tan(halfHorizontal));
    pose_.setIdentity();
    pose_.block<3, 1>(0, 3) = centre - d * direction;
    setDirection(direction, up);
}

void Camera::setPosition(const Eigen::Vector3f& position)
{
    pose_.block<3, 1>(0, 3) = position;
    poseChanged();
}

void Camera::setDirection(const Eigen::Vector3f& direction, const Eigen::Vector3f& up)
{
    const Eigen::Vector3f backward = -scaledNormalized(direction);
    const Eigen::Vector3f right = scaledNormalized(up.cross(backward));
    const Eigen::Vector3f upAxis = backward.cross(right);
    pose_.block<3, 1>(0, 0) = right;
    pose_.block<3, 1>(0, 1) = upAxis;
    pose_.block<3, 1>(0, 2) = backward;
    poseChanged();
}

void Camera::poseChanged()
{
    inversePose_ = pose_.inverse();
}

} // namespace mesh::preprocess::vertices_visibility_backend
