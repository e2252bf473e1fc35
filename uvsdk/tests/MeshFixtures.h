#pragma once
// Input meshes for the mesh model's tests: owned arrays behind the plain
// input records that the library reads.

#include "plessa_sdk.h"
#include "uvsdk/mesh/SourceMeshInput.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace meshtest {

struct InputMesh {
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<std::vector<std::uint32_t>> polygons;
    std::uint32_t materialId = 0;

    std::vector<plessa_face_descriptor> faceRecords;
    plessa_mesh_descriptor record{};

    InputMesh() = default;
    InputMesh(std::vector<float> p, std::vector<std::vector<std::uint32_t>> f) : positions(std::move(p)), polygons(std::move(f)) {}
    InputMesh(const InputMesh&) = delete;

    const plessa_mesh_descriptor& descriptor()
    {
        faceRecords.clear();
        for (const auto& p : polygons) {
            plessa_face_descriptor r{};
            r.nb_vertices = static_cast<std::uint32_t>(p.size());
            r.vertex_indices = p.data();
            faceRecords.push_back(r);
        }
        record = {};
        record.nb_vertices = static_cast<std::uint32_t>(positions.size() / 3);
        record.positions = positions.data();
        record.uvs = uvs.empty() ? nullptr : uvs.data();
        record.nb_faces = static_cast<std::uint32_t>(faceRecords.size());
        record.faces = faceRecords.data();
        record.material_id = materialId;
        return record;
    }
    mesh::SourceMeshInput input(const char* name = nullptr)
    {
        return {1, &descriptor(), name};
    }
};

// A unit cube of six quads sharing their eight corners, outward oriented.
inline std::unique_ptr<InputMesh> cube()
{
    return std::make_unique<InputMesh>(
        std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
        std::vector<std::vector<std::uint32_t>>{
            {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

// An n x n grid of unit quads in the z = 0 plane.
inline std::unique_ptr<InputMesh> quadGrid(std::uint32_t n, bool triangles = false)
{
    auto m = std::make_unique<InputMesh>();
    for (std::uint32_t y = 0; y <= n; ++y)
        for (std::uint32_t x = 0; x <= n; ++x)
            m->positions.insert(m->positions.end(), {float(x), float(y), 0.f});
    for (std::uint32_t y = 0; y < n; ++y)
        for (std::uint32_t x = 0; x < n; ++x) {
            const std::uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            if (triangles) {
                m->polygons.push_back({a, b, c});
                m->polygons.push_back({a, c, d});
            } else {
                m->polygons.push_back({a, b, c, d});
            }
        }
    return m;
}

// A closed torus of n x m quads.
inline std::unique_ptr<InputMesh> torus(std::uint32_t n, std::uint32_t m)
{
    auto t = std::make_unique<InputMesh>();
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < m; ++j) {
            const float u = 6.2831853f * float(i) / float(n), v = 6.2831853f * float(j) / float(m);
            t->positions.insert(t->positions.end(),
                                {(2.f + std::cos(v)) * std::cos(u), (2.f + std::cos(v)) * std::sin(u), std::sin(v)});
        }
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < m; ++j) {
            const std::uint32_t a = i * m + j, b = ((i + 1) % n) * m + j, c = ((i + 1) % n) * m + (j + 1) % m,
                                d = i * m + (j + 1) % m;
            t->polygons.push_back({a, b, c, d});
        }
    return t;
}

// A minimal OFF reader (polygons of any size; colours, as in COFF, skipped).
inline std::unique_ptr<InputMesh> readOff(const std::string& path)
{
    std::ifstream in(path);
    std::string header;
    if (!(in >> header) || header.size() < 3 || header.compare(header.size() - 3, 3, "OFF") != 0)
        return nullptr;
    std::size_t nv = 0, nf = 0, ne = 0;
    if (!(in >> nv >> nf >> ne))
        return nullptr;
    auto m = std::make_unique<InputMesh>();
    m->positions.resize(nv * 3);
    for (std::size_t v = 0; v < nv; ++v) {
        if (!(in >> m->positions[3 * v] >> m->positions[3 * v + 1] >> m->positions[3 * v + 2]))
            return nullptr;
        std::string rest;
        std::getline(in, rest);
    }
    for (std::size_t i = 0; i < nf; ++i) {
        std::size_t k = 0;
        if (!(in >> k))
            return nullptr;
        std::vector<std::uint32_t> p(k);
        for (std::uint32_t& v : p)
            if (!(in >> v))
                return nullptr;
        std::string rest;
        std::getline(in, rest); // optional colours
        m->polygons.push_back(std::move(p));
    }
    return m;
}

} // namespace meshtest
