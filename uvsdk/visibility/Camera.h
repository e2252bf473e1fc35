#pragma once
// The viewpoint of one visibility view: an OpenGL-style pose (camera to
// world; columns right, up, backward, position) and perspective projection.
// Visibility only reads the position; the projection fixes how far the
// camera stands from the scene when it is fitted around it.

#include <Eigen/Core>

namespace mesh::preprocess::vertices_visibility_backend {

class Camera {
public:
    struct Frustum {
        float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f, nearPlane = 0.f, farPlane = 0.f;
    };

    Camera();

    void setPerspective(float verticalAngle, float aspect, float nearPlane, float farPlane);
    Frustum frustum() const;
    // Places a perspective camera so that the sphere fills the view along
    // `direction`.
    void fitSphere(const Eigen::Vector3f& centre, float radius, const Eigen::Vector3f& direction,
                   const Eigen::Vector3f& up);

    Eigen::Vector3f position() const { return pose_.block<3, 1>(0, 3); }
    void setPosition(const Eigen::Vector3f& position);
    void setDirection(const Eigen::Vector3f& direction, const Eigen::Vector3f& up);

    const Eigen::Matrix4f& pose() const { return pose_; }
    const Eigen::Matrix4f& projection() const { return projection_; }

private:
    void poseChanged();

    Eigen::Matrix4f pose_ = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f inversePose_ = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f projection_ = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f inverseProjection_ = Eigen::Matrix4f::Zero();
};

} // namespace mesh::preprocess::vertices_visibility_backend
