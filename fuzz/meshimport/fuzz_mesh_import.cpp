// Arbitrary bytes as a mesh file in an archive, read through the archive I/O
// by assimp with the post-processing the scene loading asks for.
#include "meshimport/ImportedScene.h"
#include "meshimport/PbrMaterialInputs.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>

namespace {

Zdk::ByteArrayMemoryArchive& archive()
{
    static Zdk::ArchiveRegistry registry;
    static Zdk::ByteArrayMemoryArchive memory(QStringLiteral("fuzz"));
    static const bool registered = memory.registerArchive();
    (void)registered;
    return memory;
}

void importAs(const QString& name, const QByteArray& bytes)
{
    archive().setBuffer(name, bytes);
    const QUrl url(QStringLiteral("memory:/fuzz/") + name);
    QString error;
    const std::unique_ptr<Zdk::ImportedScene> imported = Zdk::importScene(
        url, {aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals}, error);
    if (!imported)
        return;
    const aiScene& scene = imported->scene();
    for (unsigned m = 0; m < scene.mNumMaterials; ++m)
        Zdk::readPbrMaterialInputs(scene, url, *scene.mMaterials[m]);
    const Zdk::MeshCollection meshes = imported->meshCollection();
    if (meshes.faceTotal() > 0)
        meshes.polygonFaceRange(meshes.faceTotal() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    importAs(QStringLiteral("mesh.obj"), bytes);
    importAs(QStringLiteral("mesh.glb"), bytes);
    return 0;
}
