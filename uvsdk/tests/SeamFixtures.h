#pragma once
// Closed solids for the seamers' tests and benchmarks, outward oriented: a
// UV sphere, a capped cylinder, and the surface of a union of voxels (boxes,
// plates, and plates pierced by holes for surfaces of any genus).

#include "MeshFixtures.h"

#include "plessa_sdk.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace seamtest {

using meshtest::InputMesh;

inline constexpr float kPi = 3.14159265f;

// `rings` latitude bands of `sectors` faces; triangle fans at the poles.
inline std::unique_ptr<InputMesh> sphere(float radius, std::uint32_t rings, std::uint32_t sectors)
{
    auto m = std::make_unique<InputMesh>();
    auto add = [&](float theta, float phi) {
        m->positions.insert(m->positions.end(), {radius * std::sin(theta) * std::cos(phi),
                                                 radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta)});
    };
    add(0.f, 0.f);
    for (std::uint32_t i = 1; i < rings; ++i)
        for (std::uint32_t j = 0; j < sectors; ++j)
            add(kPi * float(i) / float(rings), 2.f * kPi * float(j) / float(sectors));
    add(kPi, 0.f);
    const std::uint32_t south = 1 + (rings - 1) * sectors;
    auto at = [&](std::uint32_t i, std::uint32_t j) { return 1 + (i - 1) * sectors + j % sectors; };
    for (std::uint32_t j = 0; j < sectors; ++j) {
        m->polygons.push_back({0, at(1, j), at(1, j + 1)});
        for (std::uint32_t i = 1; i + 1 < rings; ++i)
            m->polygons.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        m->polygons.push_back({at(rings - 1, j), south, at(rings - 1, j + 1)});
    }
    return m;
}

// Axis along z from 0 to `length`; `sectors` around, `bands` along, fan caps.
inline std::unique_ptr<InputMesh> cylinder(float radius, float length, std::uint32_t sectors, std::uint32_t bands)
{
    auto m = std::make_unique<InputMesh>();
    for (std::uint32_t k = 0; k <= bands; ++k)
        for (std::uint32_t j = 0; j < sectors; ++j) {
            const float phi = 2.f * kPi * float(j) / float(sectors);
            m->positions.insert(m->positions.end(),
                                {radius * std::cos(phi), radius * std::sin(phi), length * float(k) / float(bands)});
        }
    const std::uint32_t bottom = (bands + 1) * sectors, top = bottom + 1;
    m->positions.insert(m->positions.end(), {0.f, 0.f, 0.f, 0.f, 0.f, length});
    auto at = [&](std::uint32_t j, std::uint32_t k) { return k * sectors + j % sectors; };
    for (std::uint32_t j = 0; j < sectors; ++j) {
        for (std::uint32_t k = 0; k < bands; ++k)
            m->polygons.push_back({at(j, k), at(j + 1, k), at(j + 1, k + 1), at(j, k + 1)});
        m->polygons.push_back({bottom, at(j + 1, 0), at(j, 0)});
        m->polygons.push_back({top, at(j, bands), at(j + 1, bands)});
    }
    return m;
}

// The boundary of the filled cells of an nx x ny x nz grid of cells of the
// given size: one quad (or two triangles) per cell face between a filled and
// an empty cell. The filled cells must not touch along an edge only, so the
// surface is a manifold.
inline std::unique_ptr<InputMesh> voxelSurface(std::array<std::uint32_t, 3> n, std::array<float, 3> size,
                                               const std::function<bool(int, int, int)>& filled,
                                               bool triangles = false)
{
    auto m = std::make_unique<InputMesh>();
    std::map<std::array<int, 3>, std::uint32_t> corners;
    auto corner = [&](std::array<int, 3> c) {
        auto [it, added] = corners.emplace(c, std::uint32_t(corners.size()));
        if (added)
            for (int a = 0; a < 3; ++a)
                m->positions.push_back(float(c[a]) * size[a]);
        return it->second;
    };
    auto inside = [&](std::array<int, 3> c) {
        for (int a = 0; a < 3; ++a)
            if (c[a] < 0 || c[a] >= int(n[a]))
                return false;
        return filled(c[0], c[1], c[2]);
    };
    for (int x = 0; x < int(n[0]); ++x)
        for (int y = 0; y < int(n[1]); ++y)
            for (int z = 0; z < int(n[2]); ++z) {
                if (!filled(x, y, z))
                    continue;
                for (int a = 0; a < 3; ++a)
                    for (int side : {-1, 1}) {
                        std::array<int, 3> next{x, y, z};
                        next[a] += side;
                        if (inside(next))
                            continue;
                        // Corners counter-clockwise seen from outside: the
                        // two axes after `a`, cyclically, span the face.
                        const int b = (a + 1) % 3, c = (a + 2) % 3;
                        std::array<std::uint32_t, 4> q;
                        const int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                        for (int k = 0; k < 4; ++k) {
                            std::array<int, 3> p{x, y, z};
                            p[a] += side > 0 ? 1 : 0;
                            p[b] += offsets[side > 0 ? k : 3 - k][0];
                            p[c] += offsets[side > 0 ? k : 3 - k][1];
                            q[k] = corner(p);
                        }
                        if (triangles) {
                            m->polygons.push_back({q[0], q[1], q[2]});
                            m->polygons.push_back({q[0], q[2], q[3]});
                        } else {
                            m->polygons.push_back({q[0], q[1], q[2], q[3]});
                        }
                    }
            }
    return m;
}

// A slab of (2 holes + 1) x 3 unit squares, one unit thick, pierced by `holes`
// square holes in a row: a closed surface of genus `holes`. Every unit is cut
// into `resolution` cells along each axis.
inline std::unique_ptr<InputMesh> piercedSlab(std::uint32_t holes, std::uint32_t resolution, bool triangles = false)
{
    const int r = int(resolution);
    const float cell = 1.f / float(resolution);
    return voxelSurface({(2 * holes + 1) * resolution, 3 * resolution, resolution}, {cell, cell, cell},
                        [r](int x, int y, int) { return !(y / r == 1 && (x / r) % 2 == 1); }, triangles);
}

// One input mesh behind the C interface: its scene manager and chart engine.
struct CApiScene {
    std::unique_ptr<InputMesh> input;
    plessa_scene_manager* manager = nullptr;
    plessa_chart_engine* engine = nullptr;
    explicit CApiScene(std::unique_ptr<InputMesh> in) : input(std::move(in))
    {
        const plessa_mesh_descriptor& d = input->descriptor();
        const plessa_scene_descriptor scene{1, &d};
        int32_t status = 0;
        manager = plessa_scene_manager_new(&scene, &status);
        engine = plessa_get_chart_engine(manager, 0, &status);
    }
    ~CApiScene() { plessa_scene_manager_delete(manager); }
    uint32_t nbCharts()
    {
        int32_t status = 0;
        return plessa_get_nb_charts(engine, &status);
    }
};

// Moves every vertex by up to `amplitude` along each axis, from a fixed seed,
// so that no two edges cost the same.
inline void jitter(InputMesh& m, float amplitude, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-amplitude, amplitude);
    for (float& p : m.positions)
        p += offset(random);
}

} // namespace seamtest
