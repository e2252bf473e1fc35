#include "meshimport/ImportedScene.h"

#include "meshimport/ArchiveFileServer.h"
#include "meshimport/GlbHeader.h"
#include "meshimport/MeshFileHeads.h"
#include "meshimport/MeshImportLog.h"
#include "meshimport/SceneImportTask.h"
#include "meshimport/SceneTransfer.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/UrlConversion.h"

#include <assimp/Importer.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <new>

#include <algorithm>
#include <optional>

namespace Zdk {
namespace {

// Steps that drop, merge, split or reorder faces or meshes: after them the
// polygon records no longer line up with the faces.
constexpr std::uint32_t kFaceReorderingSteps = aiProcess_PreTransformVertices | aiProcess_SortByPType
    | aiProcess_FindDegenerates | aiProcess_SplitLargeMeshes | aiProcess_OptimizeMeshes | aiProcess_OptimizeGraph
    | aiProcess_FindInstances | aiProcess_ImproveCacheLocality | aiProcess_Debone | aiProcess_SplitByBoneCount;

std::vector<std::vector<std::uint32_t>> cornerCounts(const aiScene& scene)
{
    std::vector<std::vector<std::uint32_t>> counts(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        counts[m].reserve(mesh.mNumFaces);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            counts[m].push_back(mesh.mFaces[f].mNumIndices);
    }
    return counts;
}

// Each face its own polygon: what is known when nothing better is.
std::vector<PolygonStarts> facesAsPolygons(const aiScene& scene)
{
    std::vector<PolygonStarts> starts(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        starts[m].assign(scene.mMeshes[m]->mNumFaces, true);
    return starts;
}

float readUnitScale(const aiScene& scene)
{
    if (scene.mMetaData == nullptr)
        return 1.0f;
    // FBX files give centimetres per unit.
    float centimetres = 0.0f;
    double centimetresDouble = 0.0;
    if (scene.mMetaData->Get("UnitScaleFactor", centimetres) && centimetres > 0.0f)
        return centimetres / 100.0f;
    if (scene.mMetaData->Get("UnitScaleFactor", centimetresDouble) && centimetresDouble > 0.0)
        return float(centimetresDouble / 100.0);
    return 1.0f;
}

std::vector<CameraProjection> readCameras(const aiScene& scene)
{
    std::vector<CameraProjection> cameras(scene.mNumCameras);
    for (unsigned c = 0; c < scene.mNumCameras; ++c) {
        const float width = scene.mCameras[c]->mOrthographicWidth;
        if (width > 0.0f)
            cameras[c] = {CameraProjection::Orthographic, width};
    }
    return cameras;
}

QByteArray readAll(Assimp::IOSystem& io, const char* name)
{
    QByteArray bytes;
    if (Assimp::IOStream* stream = io.Open(name, "rb")) {
        bytes.resize(qsizetype(stream->FileSize()));
        bytes.resize(qsizetype(stream->Read(bytes.data(), 1, std::size_t(bytes.size()))));
        io.Close(stream);
    }
    return bytes;
}

// assimp turns every exception into its error text, running out of memory
// too; the helper process reports that as such.
QString importerError(const Assimp::Importer& importer)
{
    const char* text = importer.GetErrorString();
    if (text != nullptr && std::strstr(text, "bad_alloc") != nullptr)
        throw std::bad_alloc();
    return text != nullptr && *text != '\0' ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

// A file's first bytes, enough for every check made on them.
constexpr std::size_t kHeadBytes = 4096;

// A binary dump is a project's stored scene, and is read as one only under
// that name.
bool isStoredSceneName(const QUrl& url)
{
    return url.path().endsWith(QLatin1String(".assbin"), Qt::CaseInsensitive);
}

// Long enough for the largest mesh a person works on, and short enough that
// a read that never ends does not keep the wait up for long: a minute, and a
// second more per megabyte of the file.
HelperLimits sceneReadLimits(std::uint64_t fileBytes)
{
    return {std::chrono::seconds(60) + std::chrono::seconds(fileBytes >> 20), 0};
}

} // namespace

ImportedScene::ImportedScene() = default;
ImportedScene::~ImportedScene() = default;

std::unique_ptr<aiScene> ImportedScene::releaseScene()
{
    return std::move(scene_);
}

MeshCollection ImportedScene::meshCollection() const
{
    MeshCollection collection;
    for (unsigned m = 0; m < scene_->mNumMeshes; ++m)
        collection.append(scene_->mMeshes[m], &polygonStarts_[m]);
    return collection;
}

std::unique_ptr<ImportedScene> importSceneInThisProcess(std::unique_ptr<Assimp::IOSystem> io, const QUrl& url,
                                                        const SceneImportOptions& options, QString& error)
{
    const QString shown = displayedUrl(url);
    if (!url.isValid() || url.isRelative()) {
        error = QStringLiteral("Invalid mesh URL '%1'").arg(shown);
        return nullptr;
    }
    const QByteArray name = url.toEncoded(QUrl::FullyEncoded);
    if (!io->Exists(name.constData())) {
        error = QStringLiteral("Cannot find the mesh file '%1'").arg(shown);
        return nullptr;
    }
    const bool storedScene = isStoredSceneName(url);
    {
        Assimp::IOStream* stream = io->Open(name.constData(), "rb");
        const std::size_t size = stream != nullptr ? stream->FileSize() : 0;
        char head[kHeadBytes] = {};
        const std::size_t headSize = size != 0 ? stream->Read(head, 1, sizeof(head)) : 0;
        if (stream != nullptr)
            io->Close(stream);
        if (size == 0) {
            error = storedScene ? QStringLiteral("The stored scene '%1' is damaged: it is empty").arg(shown)
                                : QStringLiteral("The mesh file '%1' is empty or unreadable").arg(shown);
            return nullptr;
        }
        // assimp recognises a GLB by its content whatever the file's name.
        if (looksLikeGlb(head, headSize) && (headSize < kGlbHeaderBytes || !glbLengthsFit(head, size))) {
            error = QStringLiteral("The GLB file '%1' is truncated or damaged").arg(shown);
            return nullptr;
        }
        // assimp's PLY reader never ends on a header that stops short.
        if (!storedScene && looksLikePly(head, headSize) && !plyHeaderEnds(head, headSize)) {
            error = QStringLiteral("The PLY file '%1' is truncated or damaged").arg(shown);
            return nullptr;
        }
        // Binary dumps, which only a project's stored scene is, are read by
        // name whatever their content, and recognised by content whatever
        // their name.
        if (!storedScene && looksLikeSceneDump(head, std::min(headSize, sizeof(head)))) {
            error = QStringLiteral("The mesh file '%1' is not in a supported format").arg(shown);
            return nullptr;
        }
    }

    auto importer = std::make_unique<Assimp::Importer>();
    std::optional<QByteArray> dump;
    if (storedScene)
        dump = readAll(*io, name.constData());
    importer->SetIOHandler(io.release());

    std::unique_ptr<ImportedScene> result(new ImportedScene);
    result->url_ = url;
    const std::uint32_t steps = options.postProcessSteps & ~kProjectOwnSteps;
    result->pendingProjectSteps_ = options.postProcessSteps & kProjectOwnSteps;
    const auto failed = [&](const QString& reason) {
        error = storedScene ? QStringLiteral("The stored scene '%1' is damaged: %2").arg(shown, reason)
                            : QStringLiteral("Failed to import '%1': %2").arg(shown, reason);
        return nullptr;
    };
    // Validation turns indices out of range and similar damage into an
    // error instead of a scene that later readers would trip over.
    const aiScene* scene = dump ? importer->ReadFileFromMemory(dump->constData(), std::size_t(dump->size()),
                                                               aiProcess_ValidateDataStructure, "assbin")
                                : importer->ReadFile(name.constData(), aiProcess_ValidateDataStructure);
    if (scene == nullptr)
        return failed(importerError(*importer));

    // Triangulation alone first, so that the polygons it splits are known.
    std::vector<PolygonStarts> starts;
    if (steps & aiProcess_Triangulate) {
        const std::vector<std::vector<std::uint32_t>> counts = cornerCounts(*scene);
        scene = importer->ApplyPostProcessing(aiProcess_Triangulate);
        if (scene == nullptr)
            return failed(importerError(*importer));
        starts.resize(scene->mNumMeshes);
        for (unsigned m = 0; m < scene->mNumMeshes && m < counts.size(); ++m)
            starts[m] = polygonStartsFromCornerCounts(counts[m]);
    }
    const std::uint32_t remaining = steps & ~std::uint32_t(aiProcess_Triangulate | aiProcess_ValidateDataStructure);
    if (remaining != 0) {
        scene = importer->ApplyPostProcessing(remaining);
        if (scene == nullptr)
            return failed(importerError(*importer));
        if (remaining & kFaceReorderingSteps)
            starts.clear();
    }

    result->polygonStarts_ = facesAsPolygons(*scene);
    for (unsigned m = 0; m < scene->mNumMeshes && m < starts.size(); ++m) {
        if (starts[m].size() == scene->mMeshes[m]->mNumFaces)
            result->polygonStarts_[m] = std::move(starts[m]);
        else
            dbgWarning(kMeshImportChannel).noquote()
                << QStringLiteral("Polygons of mesh %1 of '%2' are not known; each triangle counts as one.")
                       .arg(m)
                       .arg(shown);
    }
    result->unitScale_ = readUnitScale(*scene);
    result->cameras_ = readCameras(*scene);
    result->scene_.reset(importer->GetOrphanedScene());
    return result;
}

std::unique_ptr<ImportedScene> importScene(const QUrl& url, const SceneImportOptions& options, QString& error)
{
    const QString shown = displayedUrl(url);
    if (!url.isValid() || url.isRelative()) {
        error = QStringLiteral("Invalid mesh URL '%1'").arg(shown);
        return nullptr;
    }
    const QByteArray name = url.toEncoded(QUrl::FullyEncoded);
    ArchiveFileServer files(ParentUrl(url));
    if (!files.exists(name)) {
        error = QStringLiteral("Cannot find the mesh file '%1'").arg(shown);
        return nullptr;
    }
    const bool storedScene = isStoredSceneName(url);
    const auto damaged = [&](const QString& reason) {
        error = storedScene ? QStringLiteral("The stored scene '%1' is damaged: %2").arg(shown, reason)
                            : QStringLiteral("The mesh file '%1' cannot be read: %2").arg(shown, reason);
        return nullptr;
    };

    HelperTask task;
    task.arguments = QStringList{QLatin1String(kSceneTask), QString::fromLatin1(name),
                                 QString::number(options.postProcessSteps)};
    task.limits = options.limits.value_or(sceneReadLimits(files.size(name)));
    task.files = &files;
    task.cancellation = options.cancellation;
    HelperFailure failure;
    const std::optional<HelperResult> read = runHelper(task, failure);
    if (!read) {
        if (failure.kind == HelperFailure::Reported) {
            error = failure.reason;
            return nullptr;
        }
        return damaged(failure.reason);
    }
    QString damage;
    std::unique_ptr<ImportedScene> scene = decodeScene(read->data(), read->size(), url, damage);
    if (!scene)
        return damaged(damage);
    return scene;
}

} // namespace Zdk
