#pragma once
// Small mesh files written by the tests themselves.
#include "testing/ImageBytes.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <vector>

namespace Zdk::MeshImportTesting {

using Zdk::Testing::pngBytes;

// One quad and one triangle, in the material "wood" of cube.mtl.
inline QByteArray objText()
{
    return "mtllib cube.mtl\n"
           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "usemtl wood\n"
           "f 1/1 2/2 3/3 4/4\n"
           "f 1/1 2/2 5/3\n";
}

inline QByteArray mtlText()
{
    return "newmtl wood\nKd 0.8 0.6 0.4\nmap_Kd textures/wood_albedo.png\n";
}

// Positions of one triangle, then its three 16-bit indices, padded to 4 bytes.
inline QByteArray triangleBuffer()
{
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t indices[4] = {0, 1, 2, 0};
    QByteArray bytes(reinterpret_cast<const char*>(positions), sizeof(positions));
    bytes.append(reinterpret_cast<const char*>(indices), sizeof(indices));
    return bytes;
}

// A one-triangle glTF whose buffer and images are the given URIs.
inline QByteArray gltfText(const QString& bufferUri, const QString& baseColorUri = QStringLiteral("tex.png"),
                           const QString& metallicRoughnessUri = QStringLiteral("mr.png"))
{
    return QStringLiteral(R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "name": "triangle"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "materials": [{"name": "painted",
    "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicRoughnessTexture": {"index": 1},
                             "baseColorFactor": [1.0, 0.5, 0.25, 1.0], "roughnessFactor": 0.5, "metallicFactor": 0.25}}],
  "textures": [{"source": 0}, {"source": 1}],
  "images": [{"uri": "%2"}, {"uri": "%3"}],
  "buffers": [{"uri": "%1", "byteLength": 44}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]
}
)")
        .arg(bufferUri, baseColorUri, metallicRoughnessUri)
        .toUtf8();
}

} // namespace Zdk::MeshImportTesting
