#pragma once
// Charts for the parameterizer tests: developable surfaces with their exact
// development, a curved disk, and a closed surface.

#include "MeshFixtures.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <map>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace paramtest {

// A mesh with the planar layout it develops to, per input vertex.
struct Developable {
    std::unique_ptr<meshtest::InputMesh> mesh;
    std::vector<std::complex<double>> development;
};

// A grid of nx x ny cells of triangles over [0, w] x [0, h].
inline Developable flatGrid(std::uint32_t nx, std::uint32_t ny, double w, double h, double jitter = 0.0)
{
    Developable d;
    d.mesh = std::make_unique<meshtest::InputMesh>();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-jitter, jitter);
    for (std::uint32_t y = 0; y <= ny; ++y)
        for (std::uint32_t x = 0; x <= nx; ++x) {
            const bool inside = x > 0 && x < nx && y > 0 && y < ny;
            const double px = w * x / nx + (inside ? noise(random) * w / nx : 0.0);
            const double py = h * y / ny + (inside ? noise(random) * h / ny : 0.0);
            d.development.emplace_back(px, py);
            d.mesh->positions.insert(d.mesh->positions.end(), {float(px), float(py), 0.f});
        }
    for (std::uint32_t y = 0; y < ny; ++y)
        for (std::uint32_t x = 0; x < nx; ++x) {
            const std::uint32_t a = y * (nx + 1) + x, b = a + 1, c = a + nx + 2, e = a + nx + 1;
            d.mesh->polygons.push_back({a, b, c});
            d.mesh->polygons.push_back({a, c, e});
        }
    return d;
}

// The grid placed on a tilted plane in 3D by a rotation.
inline Developable tiltedPlane()
{
    Developable d = flatGrid(8, 6, 2.0, 1.5, 0.3);
    const Eigen::Matrix3d rotation =
        (Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 3).normalized())).toRotationMatrix();
    for (std::size_t i = 0; i < d.development.size(); ++i) {
        const Eigen::Vector3d p = rotation * Eigen::Vector3d(d.development[i].real(), d.development[i].imag(), 0.0);
        for (int c = 0; c < 3; ++c)
            d.mesh->positions[3 * i + c] = float(p[c]);
    }
    return d;
}

// A strip folded twice along grid lines: every triangle stays flat.
inline Developable foldedStrip()
{
    Developable d = flatGrid(12, 3, 6.0, 1.5);
    for (std::size_t i = 0; i < d.development.size(); ++i) {
        const double x = d.development[i].real(), y = d.development[i].imag();
        double px = x, pz = 0.0;
        if (x > 2.0) {
            const double a = 1.1;
            px = 2.0 + (std::min(x, 4.0) - 2.0) * std::cos(a);
            pz = (std::min(x, 4.0) - 2.0) * std::sin(a);
            if (x > 4.0) {
                px += (x - 4.0) * std::cos(-0.4);
                pz += (x - 4.0) * std::sin(-0.4);
            }
        }
        d.mesh->positions[3 * i] = float(px);
        d.mesh->positions[3 * i + 1] = float(y);
        d.mesh->positions[3 * i + 2] = float(pz);
    }
    return d;
}

// A truncated cone cut open along one generator: its quads between two
// generators are planar, so the polyhedron develops exactly.
inline Developable openCone(std::uint32_t sectors = 24, std::uint32_t rings = 6)
{
    Developable d;
    d.mesh = std::make_unique<meshtest::InputMesh>();
    const double opening = 0.5, sweep = 1.6 * std::numbers::pi;
    std::vector<Eigen::Vector3d> generators;
    for (std::uint32_t s = 0; s <= sectors; ++s) {
        const double t = sweep * s / sectors;
        generators.emplace_back(std::sin(opening) * std::cos(t), std::sin(opening) * std::sin(t), std::cos(opening));
    }
    std::vector<double> developedAngle(1, 0.0);
    for (std::uint32_t s = 1; s <= sectors; ++s)
        developedAngle.push_back(developedAngle.back() + std::acos(std::clamp(generators[s - 1].dot(generators[s]), -1.0, 1.0)));
    for (std::uint32_t r = 0; r <= rings; ++r)
        for (std::uint32_t s = 0; s <= sectors; ++s) {
            const double radius = 1.0 + 2.0 * r / rings;
            const Eigen::Vector3d p = radius * generators[s];
            d.mesh->positions.insert(d.mesh->positions.end(), {float(p.x()), float(p.y()), float(p.z())});
            d.development.push_back(std::polar(radius, -developedAngle[s]));
        }
    for (std::uint32_t r = 0; r < rings; ++r)
        for (std::uint32_t s = 0; s < sectors; ++s) {
            const std::uint32_t a = r * (sectors + 1) + s, b = a + 1, c = a + sectors + 2, e = a + sectors + 1;
            d.mesh->polygons.push_back({a, b, c});
            d.mesh->polygons.push_back({a, c, e});
        }
    return d;
}

// The upper half of a unit sphere: a curved disk.
inline std::unique_ptr<meshtest::InputMesh> hemisphere(std::uint32_t rings = 12, std::uint32_t sectors = 32)
{
    auto m = std::make_unique<meshtest::InputMesh>();
    m->positions.insert(m->positions.end(), {0.f, 0.f, 1.f});
    for (std::uint32_t r = 1; r <= rings; ++r)
        for (std::uint32_t s = 0; s < sectors; ++s) {
            const double phi = 0.5 * std::numbers::pi * r / rings, theta = 2 * std::numbers::pi * s / sectors;
            m->positions.insert(m->positions.end(), {float(std::sin(phi) * std::cos(theta)),
                                                     float(std::sin(phi) * std::sin(theta)), float(std::cos(phi))});
        }
    auto ring = [&](std::uint32_t r, std::uint32_t s) { return 1 + (r - 1) * sectors + s % sectors; };
    for (std::uint32_t s = 0; s < sectors; ++s)
        m->polygons.push_back({0, ring(1, s), ring(1, s + 1)});
    for (std::uint32_t r = 1; r < rings; ++r)
        for (std::uint32_t s = 0; s < sectors; ++s) {
            m->polygons.push_back({ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            m->polygons.push_back({ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
    return m;
}

struct OneChart {
    mesh::SourceScene scene;
    mesh::ChartEnginesManager manager;
    explicit OneChart(meshtest::InputMesh& in)
    {
        const mesh::SourceMeshInput input = in.input();
        scene.load(nullptr, 1, &input, 0, nullptr);
        manager.build(scene);
    }
    mesh::Mesh& chart() { return *manager.chartEngines()[0]->charts()[0]; }
    double targetArea() { return chart().area() / double(scene.totalArea()); }
};

// Relative RMS distance from `uvs` (chart vertex order) to the best
// orientation-preserving similarity image of the development.
inline double similarityError(const mesh::Mesh& chart, const double* uvs, const Developable& developable)
{
    // Chart vertices are matched to input vertices by position.
    std::map<std::array<float, 3>, std::size_t> inputIndex;
    for (std::size_t i = 0; i < developable.development.size(); ++i)
        inputIndex[{developable.mesh->positions[3 * i], developable.mesh->positions[3 * i + 1],
                    developable.mesh->positions[3 * i + 2]}] = i;
    std::vector<std::complex<double>> p, q;
    for (std::size_t i = 0; i < chart.vertices().size(); ++i) {
        const mesh::Point& x = *chart.vertices()[i]->position();
        p.push_back(developable.development.at(inputIndex.at({x.x(), x.y(), x.z()})));
        q.emplace_back(uvs[2 * i], uvs[2 * i + 1]);
    }
    std::complex<double> pc, qc;
    for (std::size_t i = 0; i < p.size(); ++i) {
        pc += p[i];
        qc += q[i];
    }
    pc /= double(p.size());
    qc /= double(q.size());
    std::complex<double> num;
    double den = 0.0, size = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        num += std::conj(p[i] - pc) * (q[i] - qc);
        den += std::norm(p[i] - pc);
        size += std::norm(q[i] - qc);
    }
    const std::complex<double> a = num / den;
    double residual = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i)
        residual += std::norm(a * (p[i] - pc) - (q[i] - qc));
    return std::sqrt(residual / size);
}

} // namespace paramtest
