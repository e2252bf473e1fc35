#pragma once
// Components of scene entities that the renderer reads: visibility masks,
// cameras and 3D and 2D transforms. Matrices are column-major.
#include <Eigen/Core>
#include <Eigen/Geometry>

#include <array>
#include <cstdint>

namespace ecs {

struct Mask {
    std::int32_t enabled = 1;
    std::uint32_t bits = ~0u;
};

struct Camera {
    std::int32_t kind = 0; // 1 orthographic
    Eigen::Matrix4f projection = Eigen::Matrix4f::Identity();
    float nearPlane = 0.1f, farPlane = 100.f, fov = 0.f, width = 0.f, height = 0.f, aspect = 1.f;
    std::array<std::int32_t, 4> viewport{0, 0, 0, 0}; // logical units, x1 and y1 exclusive
    std::int32_t order = 0;
};

// A local matrix under an optional parent.
struct Transform {
    Eigen::Matrix4f local = Eigen::Matrix4f::Identity();
    const Transform* parent = nullptr;

    Eigen::Matrix4f worldMatrix() const { return parent ? Eigen::Matrix4f(parent->worldMatrix() * local) : local; }
};

struct Transform2D {
    Eigen::Vector2f translation{0.f, 0.f};
    Eigen::Vector2f scale{1.f, 1.f};
    float rotation = 0.f; // radians

    Eigen::Matrix4f matrix() const
    {
        Eigen::Affine3f a = Eigen::Affine3f::Identity();
        a.translate(Eigen::Vector3f(translation.x(), translation.y(), 0.f));
        a.rotate(Eigen::AngleAxisf(rotation, Eigen::Vector3f::UnitZ()));
        a.scale(Eigen::Vector3f(scale.x(), scale.y(), 1.f));
        return a.matrix();
    }
};

// View-mask bits: 2, 4, 8, ... in the order they are asked for; the bit of
// value 1 is a new chain's default and never handed out.
inline std::int32_t nextMaskBit()
{
    static std::int32_t next = 2;
    const std::int32_t bit = next;
    next <<= 1;
    return bit;
}

} // namespace ecs
