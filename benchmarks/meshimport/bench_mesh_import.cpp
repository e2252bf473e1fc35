// A mesh of about one million triangles, written as OBJ and as GLB, and the
// scene a project stores for it.
// - The program's import, in which assimp runs in the helper process, against
//   the same read in this process, as the program did before the helper;
//   both with the post-processing a new project asks for, and with
//   validation only.
// - The read through the archive I/O against assimp reading the same files
//   from disk with its own I/O (validation only).
#include "meshimport/ImportedScene.h"
#include "meshimport/ZdkAssimpIOSystem.h"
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
#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned kGridSide = 708; // (708 - 1)^2 * 2 = 999698 triangles

// What a new project asks of the import: joined vertices, triangles, smooth
// normals, baked node transforms, generated texture coordinates and tangents.
constexpr std::uint32_t kNewProjectSteps = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate
    | aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices | aiProcess_GenUVCoords | aiProcess_CalcTangentSpace;
// What opening a project asks of its stored scene.
constexpr std::uint32_t kOpenProjectSteps = aiProcess_CalcTangentSpace;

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
        files.registerArchive();
        // The stored scene is the imported one, as a new project keeps it.
        QString error;
        const std::unique_ptr<Zdk::ImportedScene> imported = Zdk::importSceneInThisProcess(
            Zdk::makeAssimpIOSystem(), QUrl::fromLocalFile(objPath()), {kNewProjectSteps}, error);
        if (!imported || exporter.Export(&imported->scene(), "assbin", dumpPath().toStdString()) != aiReturn_SUCCESS)
            std::fprintf(stderr, "Dump export failed: %s %s\n", exporter.GetErrorString(), qPrintable(error));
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

// In this process, through the archive I/O.
void importInProcess(benchmark::State& state, const QString& path, std::uint32_t steps)
{
    const QUrl url = QUrl::fromLocalFile(path);
    for (auto _ : state) {
        QString error;
        std::unique_ptr<Zdk::ImportedScene> imported =
            Zdk::importSceneInThisProcess(Zdk::makeAssimpIOSystem(), url, {steps}, error);
        if (!imported) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(imported->scene().mMeshes[0]->mNumFaces);
    }
}

// As the program reads it: in the helper process, the scene handed back.
void importThroughHelper(benchmark::State& state, const QString& path, std::uint32_t steps)
{
    const QUrl url = QUrl::fromLocalFile(path);
    for (auto _ : state) {
        QString error;
        std::unique_ptr<Zdk::ImportedScene> imported = Zdk::importScene(url, {steps}, error);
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

const MeshFiles& files()
{
    return meshFiles();
}

void BM_ObjAssimpFromDisk(benchmark::State& state) { importFromDisk(state, files().objPath()); }
void BM_ObjInProcess(benchmark::State& state) { importInProcess(state, files().objPath(), 0); }
void BM_ObjThroughHelper(benchmark::State& state) { importThroughHelper(state, files().objPath(), 0); }
void BM_ObjNewProjectInProcess(benchmark::State& state) { importInProcess(state, files().objPath(), kNewProjectSteps); }
void BM_ObjNewProjectThroughHelper(benchmark::State& state) { importThroughHelper(state, files().objPath(), kNewProjectSteps); }

void BM_GlbAssimpFromDisk(benchmark::State& state) { importFromDisk(state, files().glbPath()); }
void BM_GlbInProcess(benchmark::State& state) { importInProcess(state, files().glbPath(), 0); }
void BM_GlbThroughHelper(benchmark::State& state) { importThroughHelper(state, files().glbPath(), 0); }
void BM_GlbNewProjectInProcess(benchmark::State& state) { importInProcess(state, files().glbPath(), kNewProjectSteps); }
void BM_GlbNewProjectThroughHelper(benchmark::State& state) { importThroughHelper(state, files().glbPath(), kNewProjectSteps); }

void BM_StoredSceneInProcess(benchmark::State& state) { importInProcess(state, files().dumpPath(), kOpenProjectSteps); }
void BM_StoredSceneThroughHelper(benchmark::State& state) { importThroughHelper(state, files().dumpPath(), kOpenProjectSteps); }

#define MESH_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime()
MESH_BENCHMARK(BM_ObjAssimpFromDisk);
MESH_BENCHMARK(BM_ObjInProcess);
MESH_BENCHMARK(BM_ObjThroughHelper);
MESH_BENCHMARK(BM_ObjNewProjectInProcess);
MESH_BENCHMARK(BM_ObjNewProjectThroughHelper);
MESH_BENCHMARK(BM_GlbAssimpFromDisk);
MESH_BENCHMARK(BM_GlbInProcess);
MESH_BENCHMARK(BM_GlbThroughHelper);
MESH_BENCHMARK(BM_GlbNewProjectInProcess);
MESH_BENCHMARK(BM_GlbNewProjectThroughHelper);
MESH_BENCHMARK(BM_StoredSceneInProcess);
MESH_BENCHMARK(BM_StoredSceneThroughHelper);

// The helper sits beside the program, not beside the benchmark.
const bool helperFound = setenv(Zdk::kHelperPathVariable, ATELION_IMPORT_HELPER, 0) == 0;

} // namespace

BENCHMARK_MAIN();
