#include "uvsdk/visibility/VisibilityCamera.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>

namespace {

// 2^-19: the margin a box fit keeps in front of the box.
constexpr float kFitMargin = 1.9073486e-6f;

// Eigen's rotation of an axis used as given (it must be of unit length).
Eigen::Matrix3f rotationAbout(const Eigen::Vector3f& a, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Eigen::Matrix3f cross;
    cross << 0.f, -a.z(), a.y(), a.z(), 0.f, -a.x(), -a.y(), a.x(), 0.f;
    return c * Eigen::Matrix3f::Identity() + (1.f - c) * a * a.transpose() + s * cross;
}

} // namespace

VisibilityCamera::VisibilityCamera() = default;

void VisibilityCamera::setOrthographic(const CameraFrustum& f)
{
    projection_.setZero();
    projection_(0, 0) = 2.f / (f.right - f.left);
    projection_(0, 3) = -(f.right + f.left) / (f.right - f.left);
    projection_(1, 1) = 2.f / (f.top - f.bottom);
    projection_(1, 3) = -(f.top + f.bottom) / (f.top - f.bottom);
    projection_(2, 2) = -2.f / (f.farPlane - f.nearPlane);
    projection_(2, 3) = -(f.farPlane + f.nearPlane) / (f.farPlane - f.nearPlane);
    projection_(3, 3) = 1.f;
    updateInverseProjection();
}

void VisibilityCamera::setOrthographic(float height, float aspect, float nearPlane, float farPlane)
{
    const float top = height / 2.f, right = aspect * height / 2.f;
    setOrthographic(CameraFrustum{-right, right, -top, top, nearPlane, farPlane});
}

void VisibilityCamera::setPerspective(const CameraFrustum& f)
{
    projection_.setZero();
    projection_(0, 0) = 2.f * f.nearPlane / (f.right - f.left);
    projection_(0, 2) = (f.right + f.left) / (f.right - f.left);
    projection_(1, 1) = 2.f * f.nearPlane / (f.top - f.bottom);
    projection_(1, 2) = (f.top + f.bottom) / (f.top - f.bottom);
    projection_(2, 2) = -(f.farPlane + f.nearPlane) / (f.farPlane - f.nearPlane);
    projection_(2, 3) = -2.f * f.farPlane * f.nearPlane / (f.farPlane - f.nearPlane);
    projection_(3, 2) = -1.f;
    updateInverseProjection();
}

void VisibilityCamera::setPerspective(float fovY, float aspect, float nearPlane, float farPlane)
{
    const float top = std::tan(fovY / 2.f) * nearPlane, right = top * aspect;
    setPerspective(CameraFrustum{-right, right, -top, top, nearPlane, farPlane});
}

VisibilityCamera::ProjectionType VisibilityCamera::projectionType() const
{
    if (projection_(3, 3) == 1.f)
        return ProjectionType::Orthographic;
    if (projection_(3, 2) == -1.f)
        return ProjectionType::Perspective;
    return ProjectionType::Other;
}

VisibilityCamera::CameraFrustum VisibilityCamera::frustum() const
{
    const Eigen::Matrix4f& p = projection_;
    CameraFrustum f;
    switch (projectionType()) {
    case ProjectionType::Orthographic:
        f.left = -(1.f + p(0, 3)) / p(0, 0);
        f.right = (1.f - p(0, 3)) / p(0, 0);
        f.bottom = -(1.f + p(1, 3)) / p(1, 1);
        f.top = (1.f - p(1, 3)) / p(1, 1);
        f.nearPlane = (p(2, 3) + 1.f) / p(2, 2);
        f.farPlane = (p(2, 3) - 1.f) / p(2, 2);
        break;
    case ProjectionType::Perspective: {
        f.nearPlane = p(2, 3) / (p(2, 2) - 1.f);
        f.farPlane = p(2, 3) / (p(2, 2) + 1.f);
        const float w = 2.f * f.nearPlane / p(0, 0);
        f.right = (p(0, 2) + 1.f) * w / 2.f;
        f.left = f.right - w;
        const float h = 2.f * f.nearPlane / p(1, 1);
        f.top = (p(1, 2) + 1.f) * h / 2.f;
        f.bottom = f.top - h;
        break;
    }
    case ProjectionType::Other:
        break;
    }
    return f;
}

void VisibilityCamera::setPosition(const Eigen::Vector3f& position)
{
    pose_.block<3, 1>(0, 3) = position;
    updateView();
}

void VisibilityCamera::translate(const Eigen::Vector3f& offset)
{
    pose_.block<3, 1>(0, 3) += offset;
    updateView();
}

void VisibilityCamera::setRotation(const Eigen::Matrix3f& rotation)
{
    pose_.block<3, 3>(0, 0) = rotation;
    updateView();
}

void VisibilityCamera::lookTowards(const Eigen::Vector3f& direction, const Eigen::Vector3f& up)
{
    const Eigen::Vector3f back = -direction.stableNormalized();
    const Eigen::Vector3f right = up.cross(back).stableNormalized();
    const Eigen::Vector3f upAxis = back.cross(right);
    pose_.block<3, 1>(0, 0) = right;
    pose_.block<3, 1>(0, 1) = upAxis;
    pose_.block<3, 1>(0, 2) = back;
    updateView();
}

void VisibilityCamera::fitBox(const Box& box)
{
    if (projectionType() == ProjectionType::Orthographic)
        orthographicBoxFit(box);
    else if (projectionType() == ProjectionType::Perspective)
        perspectiveBoxFit(box);
}

void VisibilityCamera::orthographicBoxFit(const Box& box)
{
    const float bw = box.max.x() - box.min.x(), bh = box.max.y() - box.min.y();
    CameraFrustum f = frustum();
    const float fw = f.right - f.left, fh = f.top - f.bottom;
    const float s = bw / bh >= fw / fh ? bw / fw : bh / fh;
    const float nearPlane = f.nearPlane;
    f.left *= s;
    f.right *= s;
    f.bottom *= s;
    f.top *= s;
    setOrthographic(f);
    pose_.setIdentity();
    pose_.block<3, 1>(0, 3) << (box.min.x() + box.max.x()) / 2.f, (box.min.y() + box.max.y()) / 2.f,
        box.max.z() + nearPlane + std::max(std::abs(box.min.z()), 1.f) * kFitMargin;
    updateView();
}

void VisibilityCamera::perspectiveBoxFit(const Box& box)
{
    const Eigen::Vector3f centre = (box.min + box.max) / 2.f;
    const float bw = box.max.x() - box.min.x(), bh = box.max.y() - box.min.y(), depth = box.max.z() - box.min.z();
    const CameraFrustum f = frustum();
    const float fw = f.right - f.left, fh = f.top - f.bottom;
    const float d = (bh == 0.f || bw / bh >= fw / fh) ? bw * f.nearPlane / fw : bh * f.nearPlane / fh;
    pose_.setIdentity();
    pose_.block<3, 1>(0, 3) << centre.x(), centre.y(), centre.z() + depth + d;
    updateView();
}

void VisibilityCamera::fitSphere(const Eigen::Vector3f& centre, float radius, const Eigen::Vector3f& direction,
                                 const Eigen::Vector3f& up)
{
    switch (projectionType()) {
    case ProjectionType::Orthographic:
        orthographicBoxFit(Box{Eigen::Vector3f(centre.x() - radius, centre.y() - radius, -1.f),
                               Eigen::Vector3f(centre.x() + radius, centre.y() + radius, 0.f)});
        break;
    case ProjectionType::Perspective: {
        const CameraFrustum f = frustum();
        const float ty = std::tan(std::atan(f.top / f.nearPlane));
        const float tx = std::tan(std::atan(((f.right - f.left) / (f.top - f.bottom)) * ty));
        const float distance = radius / ty > radius / tx ? radius / ty : radius / tx;
        pose_.setIdentity();
        pose_.block<3, 1>(0, 3) = centre - distance * direction;
        lookTowards(direction, up);
        updateView();
        break;
    }
    case ProjectionType::Other:
        break;
    }
}

void VisibilityCamera::fitSphere(const Eigen::Vector3f& centre, float radius)
{
    const Eigen::Vector3f direction = -pose_.block<3, 1>(0, 2);
    const Eigen::Vector3f up = pose_.block<3, 1>(0, 1);
    fitSphere(centre, radius, direction, up);
}

void VisibilityCamera::orbitBy(const Eigen::Vector3f& pivot, const Eigen::Matrix3f& rotation)
{
    pose_.block<3, 1>(0, 3) -= pivot;
    for (int c = 0; c < 4; ++c)
        pose_.block<3, 1>(0, c) = rotation * pose_.block<3, 1>(0, c);
    pose_.block<3, 1>(0, 3) += pivot;
    updateView();
}

void VisibilityCamera::orbit(const Eigen::Vector3f& pivot, const Eigen::Vector3f& axis, float angle)
{
    orbitBy(pivot, rotationAbout(axis, angle));
}

void VisibilityCamera::orbit(const Eigen::Vector3f& pivot, const Eigen::Vector3f axes[2], const float angles[2])
{
    orbitBy(pivot, rotationAbout(axes[1], angles[1]) * rotationAbout(axes[0], angles[0]));
}

Eigen::Vector3f VisibilityCamera::project(const Eigen::Vector3f& point) const
{
    const Eigen::Vector4f q = (projection_ * view_) * point.homogeneous();
    return q.head<3>() / q.w();
}

Eigen::Vector3f VisibilityCamera::unproject(const Eigen::Vector3f& point) const
{
    const Eigen::Vector4f q = (pose_ * inverseProjection_) * point.homogeneous();
    return q.head<3>() / q.w();
}

void VisibilityCamera::updateView()
{
    view_ = pose_.inverse();
    notifyViewListeners();
}

void VisibilityCamera::updateInverseProjection()
{
    inverseProjection_ = projection_.inverse();
    notifyProjectionListeners();
}

void VisibilityCamera::notifyViewListeners() const
{
    for (const auto& listener : viewListeners_)
        listener();
}

void VisibilityCamera::notifyProjectionListeners() const
{
    for (const auto& listener : projectionListeners_)
        listener();
}

bool VisibilityCamera::isValid() const
{
    return isUsableMatrix(pose_) && isUsableMatrix(view_) && isUsableMatrix(projection_) &&
           isUsableMatrix(inverseProjection_);
}

bool isUsableMatrix(const Eigen::Matrix4f& m)
{
    if ((m.array().abs() <= 1e-5f).all())
        return false;
    if (!m.allFinite())
        return false;
    return m.determinant() != 0.f;
}
