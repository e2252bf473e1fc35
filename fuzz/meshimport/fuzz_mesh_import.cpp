// Arbitrary bytes as a mesh file in an archive, read through the archive I/O
// by assimp with the post-processing the scene loading asks for. assimp runs
// in the helper process: its crashes are refusals here, and the program's own
// handling of the file and of the scene handed back is what is checked.
#include "fuzz/FuzzMemoryArchive.h"
#include "meshimport/ImportedScene.h"
#include "meshimport/PbrMaterialInputs.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>

namespace {

void importAs(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QUrl url = Zdk::Fuzzing::putInMemoryArchive(name, data, size);
    Zdk::SceneImportOptions options{aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals};
    options.limits = Zdk::HelperLimits{Zdk::Fuzzing::kHelperTimeLimit, Zdk::Fuzzing::kHelperMemoryLimit};
    QString error;
    const std::unique_ptr<Zdk::ImportedScene> imported = Zdk::importScene(url, options, error);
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
    importAs(QStringLiteral("mesh.obj"), data, size);
    importAs(QStringLiteral("mesh.glb"), data, size);
    return 0;
}
