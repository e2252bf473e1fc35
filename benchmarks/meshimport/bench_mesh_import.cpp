// A mesh of about one million triangles, written as OBJ and as GLB, imported
// through the archive I/O and, as the reference, by assimp from disk with its
// own I/O. Both runs ask for the same post-processing (validation only).
#include "meshimport/ImportedScene.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

constexpr unsigned kGridSide = 708; // (708 - 1)^2 * 2 = 999698 triangles

// A height field on a square grid, two triangles per cell.
std::unique_ptr<aiScene> makeGridScene()
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("grid");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    scene->mNumMeshes = 1;
    auto* mesh = new aiMesh;
    scene->mMeshes = new aiMesh*[1]{mesh};
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = kGridSide * kGridSide;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned y = 0; y < kGridSide; ++y)
        for (unsigned x = 0; x < kGridSide; ++x)
            mesh->mVertices[y * kGridSide + x] = aiVector3D(float(x) * 0.01f, float((x * 7 + y * 13) % 17) * 0.001f, float(y) * 0.01f);
    const unsigned cells = (kGridSide - 1) * (kGridSide - 1);
    mesh->mNumFaces = cells * 2;
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned face = 0;
    for (unsigned y = 0; y + 1 < kGridSide; ++y) {
        for (unsigned x = 0; x + 1 < kGridSide; ++x) {
            const unsigned a = y * kGridSide + x;
            const unsigned b = a + 1;
            const unsigned c = a + kGridSide;
            const unsigned d = c + 1;
            mesh->mFaces[face].mNumIndices = 3;
            mesh->mFaces[face++].mIndices = new unsigned[3]{a, c, b};
            mesh->mFaces[face].mNumIndices = 3;
            mesh->mFaces[face++].mIndices = new unsigned[3]{b, c, d};
        }
    }
    return scene;
}

// Writes both files once; their folder lives for the whole run.
struct MeshFiles {
    MeshFiles()
    {
        std::setlocale(LC_NUMERIC, "C");
        const std::unique_ptr<aiScene> scene = makeGridScene();
        writeObj(*scene);
        Assimp::Exporter exporter;
        if (exporter.Export(scene.get(), "glb2", glbPath().toStdString()) != aiReturn_SUCCESS)
            std::fprintf(stderr, "GLB export failed: %s\n", exporter.GetErrorString());
        if (exporter.Export(scene.get(), "assbin", dumpPath().toStdString()) != aiReturn_SUCCESS)
            std::fprintf(stderr, "Dump export failed: %s\n", exporter.GetErrorString());
        files.registerArchive();
    }

    void writeObj(const aiScene& scene) const
    {
        std::FILE* out = std::fopen(objPath().toLocal8Bit().constData(), "w");
        const aiMesh& mesh = *scene.mMeshes[0];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            std::fprintf(out, "v %.4f %.4f %.4f\n", mesh.mVertices[v].x, mesh.mVertices[v].y, mesh.mVertices[v].z);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            std::fprintf(out, "f %u %u %u\n", mesh.mFaces[f].mIndices[0] + 1, mesh.mFaces[f].mIndices[1] + 1,
                         mesh.mFaces[f].mIndices[2] + 1);
        std::fclose(out);
    }

    QString objPath() const { return folder.path() + QStringLiteral("/grid.obj"); }
    QString glbPath() const { return folder.path() + QStringLiteral("/grid.glb"); }
    // The form a project keeps its scene in, read through a checking child process.
    QString dumpPath() const { return folder.path() + QStringLiteral("/scene.assbin"); }

    QTemporaryDir folder;
    Zdk::ArchiveRegistry registry;
    Zdk::FileSystemArchive files{QUrl(QStringLiteral("file:///")), Zdk::ArchiveAccessMode::ReadWrite};
};

MeshFiles& meshFiles()
{
    static MeshFiles files;
    return files;
}

void importThroughArchives(benchmark::State& state, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    for (auto _ : state) {
        QString error;
        std::unique_ptr<Zdk::ImportedScene> imported = Zdk::importScene(url, {}, error);
        if (!imported) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(imported->scene().mMeshes[0]->mNumFaces);
    }
}

void importFromDisk(benchmark::State& state, const QString& path)
{
    const std::string name = path.toStdString();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(name, aiProcess_ValidateDataStructure);
        if (scene == nullptr) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
    }
}

void BM_ObjThroughArchives(benchmark::State& state) { importThroughArchives(state, meshFiles().objPath()); }
void BM_ObjAssimpFromDisk(benchmark::State& state) { importFromDisk(state, meshFiles().objPath()); }
void BM_GlbThroughArchives(benchmark::State& state) { importThroughArchives(state, meshFiles().glbPath()); }
void BM_GlbAssimpFromDisk(benchmark::State& state) { importFromDisk(state, meshFiles().glbPath()); }

void BM_StoredSceneThroughArchives(benchmark::State& state) { importThroughArchives(state, meshFiles().dumpPath()); }
void BM_StoredSceneAssimpFromDisk(benchmark::State& state) { importFromDisk(state, meshFiles().dumpPath()); }

BENCHMARK(BM_ObjAssimpFromDisk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ObjThroughArchives)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GlbAssimpFromDisk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GlbThroughArchives)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoredSceneAssimpFromDisk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoredSceneThroughArchives)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
