#pragma once
// The viewpoint of the visibility preprocessing: a camera pose in world
// space (camera to world; columns right, up, back and position) with its
// inverse, the view, and an OpenGL-style projection (orthographic or
// perspective) with its inverse. It frames boxes and spheres, turns, moves
// and orbits, projects and unprojects points, and calls its listeners after
// every change of pose or projection. Visibility only reads the position.

#include <Eigen/Core>

#include <functional>
#include <vector>

class VisibilityCamera {
public:
    enum class ProjectionType { Orthographic = 0, Perspective = 1, Other = 2 };

    struct CameraFrustum {
        float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f, nearPlane = 0.f, farPlane = 0.f;
        // right > left, top > bottom, 0 < near < far.
        bool isValid() const { return right > left && top > bottom && nearPlane > 0.f && nearPlane < farPlane; }
    };
    // Minimum corner x, y, z, then maximum corner x, y, z.
    struct Box {
        Eigen::Vector3f min = Eigen::Vector3f::Zero();
        Eigen::Vector3f max = Eigen::Vector3f::Zero();
    };

    // Every matrix zero: no projection, not valid; fits do nothing yet.
    VisibilityCamera();

    void setOrthographic(const CameraFrustum& frustum);
    void setOrthographic(float height, float aspect, float nearPlane, float farPlane);
    void setPerspective(const CameraFrustum& frustum);
    void setPerspective(float fovY, float aspect, float nearPlane, float farPlane);
    ProjectionType projectionType() const;
    CameraFrustum frustum() const;

    Eigen::Vector3f position() const { return pose_.block<3, 1>(0, 3); }
    void setPosition(const Eigen::Vector3f& position);
    void translate(const Eigen::Vector3f& offset);
    void setRotation(const Eigen::Matrix3f& rotation);
    // Looks along `direction`; `up` need be neither unit nor orthogonal.
    void lookTowards(const Eigen::Vector3f& direction, const Eigen::Vector3f& up);

    void fitBox(const Box& box);
    void fitSphere(const Eigen::Vector3f& centre, float radius, const Eigen::Vector3f& direction,
                   const Eigen::Vector3f& up);
    void fitSphere(const Eigen::Vector3f& centre, float radius);
    // Rotates the camera about the pivot; the axes must be of unit length.
    void orbit(const Eigen::Vector3f& pivot, const Eigen::Vector3f& axis, float angle);
    void orbit(const Eigen::Vector3f& pivot, const Eigen::Vector3f axes[2], const float angles[2]);

    // World to normalised device coordinates and back.
    Eigen::Vector3f project(const Eigen::Vector3f& point) const;
    Eigen::Vector3f unproject(const Eigen::Vector3f& point) const;

    void updateView();
    void updateInverseProjection();
    void addViewListener(std::function<void()> listener) { viewListeners_.push_back(std::move(listener)); }
    void addProjectionListener(std::function<void()> listener) { projectionListeners_.push_back(std::move(listener)); }
    void notifyViewListeners() const;
    void notifyProjectionListeners() const;

    // Every matrix finite, not zero within 1e-5 and invertible.
    bool isValid() const;

    const Eigen::Matrix4f& pose() const { return pose_; }
    const Eigen::Matrix4f& view() const { return view_; }
    const Eigen::Matrix4f& projection() const { return projection_; }
    const Eigen::Matrix4f& inverseProjection() const { return inverseProjection_; }

private:
    void orthographicBoxFit(const Box& box);
    void perspectiveBoxFit(const Box& box);
    void orbitBy(const Eigen::Vector3f& pivot, const Eigen::Matrix3f& rotation);

    Eigen::Matrix4f pose_ = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f view_ = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f projection_ = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f inverseProjection_ = Eigen::Matrix4f::Zero();
    std::vector<std::function<void()>> viewListeners_;
    std::vector<std::function<void()>> projectionListeners_;
};

bool isUsableMatrix(const Eigen::Matrix4f& m);
