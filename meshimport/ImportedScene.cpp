#include "meshimport/ImportedScene.h"

#include "meshimport/GlbHeader.h"
#include "meshimport/MeshImportLog.h"
#include "meshimport/SceneDumpGuard.h"
#include "meshimport/ZdkAssimpIOSystem.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/UrlConversion.h"

#include <assimp/Importer.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <exception>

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

QString importerError(const Assimp::Importer& importer)
{
    const char* text = importer.GetErrorString();
    return text != nullptr && *text != '\0' ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

} // namespace

ImportedScene::~ImportedScene() = default;

MeshCollection ImportedScene::meshCollection() const
{
    MeshCollection collection;
    for (unsigned m = 0; m < scene_->mNumMeshes; ++m)
        collection.append(scene_->mMeshes[m], &polygonStarts_[m]);
    return collection;
}

std::unique_ptr<ImportedScene> importScene(const QUrl& url, const SceneImportOptions& options, QString& error)
{
    const QString shown = url.toString();
    if (!url.isValid() || url.isRelative()) {
        error = QStringLiteral("Invalid mesh URL '%1'").arg(shown);
        return nullptr;
    }
    const QByteArray name = url.toEncoded(QUrl::FullyEncoded);

    std::unique_ptr<ZdkAssimpIOSystem> io = makeAssimpIOSystem();
    io->confineTo(ParentUrl(url));
    std::optional<QByteArray> storedScene; // a binary dump, as rewritten by its check
    if (!io->Exists(name.constData())) {
        error = QStringLiteral("Cannot find the mesh file '%1'").arg(shown);
        return nullptr;
    }
    {
        Assimp::IOStream* stream = io->Open(name.constData(), "rb");
        const std::size_t size = stream != nullptr ? stream->FileSize() : 0;
        char head[kGlbHeaderBytes] = {};
        const std::size_t headSize = size != 0 ? stream->Read(head, 1, sizeof(head)) : 0;
        io->Close(stream);
        if (size == 0) {
            error = QStringLiteral("The mesh file '%1' is empty or unreadable").arg(shown);
            return nullptr;
        }
        // assimp recognises a GLB by its content whatever the file's name.
        if (looksLikeGlb(head, headSize) && (headSize < kGlbHeaderBytes || !glbLengthsFit(head, size))) {
            error = QStringLiteral("The GLB file '%1' is truncated or damaged").arg(shown);
            return nullptr;
        }
        // Binary dumps, which only a project's stored scene is, are read by
        // name whatever their content, and recognised by content whatever
        // their name.
        if (url.path().endsWith(QLatin1String(".assbin"), Qt::CaseInsensitive)) {
            QString failure;
            storedScene = rewrittenSceneDump(readAll(*io, name.constData()), failure);
            if (!storedScene) {
                error = QStringLiteral("The stored scene '%1' is damaged: %2").arg(shown, failure);
                return nullptr;
            }
        } else if (looksLikeSceneDump(head, headSize)) {
            error = QStringLiteral("The mesh file '%1' is not in a supported format").arg(shown);
            return nullptr;
        }
    }

    std::unique_ptr<ImportedScene> result(new ImportedScene);
    result->url_ = url;
    result->importer_ = std::make_unique<Assimp::Importer>();
    Assimp::Importer& importer = *result->importer_;
    importer.SetIOHandler(io.release());

    const std::uint32_t steps = options.postProcessSteps & ~kProjectOwnSteps;
    result->pendingProjectSteps_ = options.postProcessSteps & kProjectOwnSteps;
    try {
        // Validation turns indices out of range and similar damage into an
        // error instead of a scene that later readers would trip over.
        const aiScene* scene = storedScene
            ? importer.ReadFileFromMemory(storedScene->constData(), std::size_t(storedScene->size()),
                                          aiProcess_ValidateDataStructure, "assbin")
            : importer.ReadFile(name.constData(), aiProcess_ValidateDataStructure);
        if (scene == nullptr) {
            error = QStringLiteral("Failed to import '%1': %2").arg(shown, importerError(importer));
            return nullptr;
        }

        // Triangulation alone first, so that the polygons it splits are known.
        std::vector<PolygonStarts> starts;
        if (steps & aiProcess_Triangulate) {
            const std::vector<std::vector<std::uint32_t>> counts = cornerCounts(*scene);
            scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
            if (scene == nullptr) {
                error = QStringLiteral("Failed to import '%1': %2").arg(shown, importerError(importer));
                return nullptr;
            }
            starts.resize(scene->mNumMeshes);
            for (unsigned m = 0; m < scene->mNumMeshes && m < counts.size(); ++m)
                starts[m] = polygonStartsFromCornerCounts(counts[m]);
        }
        const std::uint32_t remaining = steps & ~std::uint32_t(aiProcess_Triangulate | aiProcess_ValidateDataStructure);
        if (remaining != 0) {
            scene = importer.ApplyPostProcessing(remaining);
            if (scene == nullptr) {
                error = QStringLiteral("Failed to import '%1': %2").arg(shown, importerError(importer));
                return nullptr;
            }
            if (remaining & kFaceReorderingSteps)
                starts.clear();
        }

        result->scene_ = scene;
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
    } catch (const std::exception& e) {
        error = QStringLiteral("Failed to import '%1': %2").arg(shown, QString::fromUtf8(e.what()));
        return nullptr;
    }
    return result;
}

} // namespace Zdk
