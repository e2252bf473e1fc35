#include "resources/scene/ResourceScene.h"

#include "meshimport/AiSceneMaterialTable.h"
#include "meshimport/ImportedScene.h"
#include "meshimport/MaterialKeys.h"
#include "meshimport/ZdkAssimpIOSystem.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/ResourceErrors.h"
#include "resources/scene/SceneFormats.h"
#include "resources/scene/SceneMetaDataKeys.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/UrlConversion.h"

#include <assimp/Exporter.hpp>
#include <assimp/cexport.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QCoreApplication>
#include <QMutex>
#include <QReadLocker>
#include <QUuid>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Zdk {
namespace {

const QString kChannel = QStringLiteral("Scene 3D");

// Joined vertices, triangles, smooth normals, node transforms baked into the
// meshes and generated texture coordinates.
constexpr std::uint32_t kFullPostProcessing = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate
    | aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices | aiProcess_GenUVCoords;
constexpr std::uint32_t kUvTileStep = 0x20000000u;
constexpr std::uint32_t kSplitPerUdimStep = 0x8000000u;
constexpr std::uint32_t kUdimStep = 0x10000000u;
constexpr float kMaximumScaleRatio = 5.0f;

// What a reopened project needs to re-import its mesh as it was: kept beside
// the stored scene in the archive's entry meta data.

QMutex& postImportMutex()
{
    static QMutex mutex;
    return mutex;
}

ResourceScene::PostImportStep& installedPostImportStep()
{
    static ResourceScene::PostImportStep step;
    return step;
}

// Guarded by postImportMutex() as well.
std::optional<HelperLimits>& readLimits()
{
    static std::optional<HelperLimits> limits;
    return limits;
}

struct SceneFree {
    void operator()(aiScene* scene) const { aiFreeScene(scene); }
};

struct Bounds {
    std::array<float, 3> center{0.0f, 0.0f, 0.0f};
    float radius = 1.0f;
};

Bounds computeBounds(const aiScene& scene)
{
    constexpr float big = std::numeric_limits<float>::max();
    std::array<float, 3> low{big, big, big};
    std::array<float, 3> high{-big, -big, -big};
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        }
    }
    Bounds bounds;
    if (low[0] > high[0])
        return {{0.0f, 0.0f, 0.0f}, 0.0f};
    float largest = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float size = high[axis] - low[axis];
        largest = std::max(largest, size);
        bounds.center[axis] = low[axis] + size / 2.0f;
    }
    bounds.radius = largest / 2.0f;
    return bounds;
}

// A radius that cannot be divided by leaves the coordinates unscaled.
float usableRadius(float radius)
{
    return std::isfinite(radius) && radius > 0.0f ? radius : 1.0f;
}

void moveAndScale(aiScene& scene, const QVector3D& center, float radius)
{
    const aiVector3D c(center.x(), center.y(), center.z());
    const float scale = 1.0f / usableRadius(radius);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            mesh.mVertices[v] = (mesh.mVertices[v] - c) * scale;
    }
}

template <class T>
void deleteAll(T**& items, unsigned& count)
{
    for (unsigned i = 0; i < count; ++i)
        delete items[i];
    delete[] items;
    items = nullptr;
    count = 0;
}

// Keeps the materials some mesh uses, in their order; readers such as OBJ add
// a default material whether or not a face needs it.
void dropUnusedMaterials(aiScene& scene)
{
    std::vector<int> newIndex(scene.mNumMaterials, -1);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (scene.mMeshes[m]->mMaterialIndex < scene.mNumMaterials)
            newIndex[scene.mMeshes[m]->mMaterialIndex] = 0;
    unsigned kept = 0;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        if (newIndex[i] < 0) {
            delete scene.mMaterials[i];
            continue;
        }
        newIndex[i] = int(kept);
        scene.mMaterials[kept++] = scene.mMaterials[i];
    }
    scene.mNumMaterials = kept;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        scene.mMeshes[m]->mMaterialIndex = unsigned(newIndex[scene.mMeshes[m]->mMaterialIndex]);
}

std::uint64_t newMaterialUid()
{
    std::uint64_t uid = 0;
    while (uid == 0) {
        const QUuid id = QUuid::createUuid();
        std::uint64_t tail = 0;
        for (int byte = 7; byte >= 0; --byte)
            tail = (tail << 8) | id.data4[byte];
        uid = ((std::uint64_t(id.data1) << 32) | (std::uint64_t(id.data2) << 16) | id.data3) ^ tail;
    }
    return uid;
}

// Gives every material without a uid the one its name had before, or a new
// one; true when any material got one.
bool assignMaterialUids(aiScene& scene, MaterialUidTable& table)
{
    bool assigned = false;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        aiMaterial& material = *scene.mMaterials[i];
        aiString nameText;
        material.Get(AI_MATKEY_NAME, nameText);
        const std::string name(nameText.C_Str());
        std::uint64_t uid = 0;
        if (!readMaterialUid(material, uid) || uid == 0) {
            const auto known = table.find(name);
            uid = known != table.end() ? known->second : newMaterialUid();
            material.AddBinaryProperty(&uid, unsigned(sizeof(uid)), MaterialKeys::kUid, 0, 0, aiPTI_Buffer);
            assigned = true;
        }
        if (!table.emplace(name, uid).second && table[name] != uid)
            dbgError(kChannel).noquote() << QStringLiteral("Duplicate material name '%1'").arg(QString::fromStdString(name));
    }
    return assigned;
}

// Whether some triangle has an area: points, lines and triangles whose
// corners coincide or lie on one line give nothing to paint on.
bool hasPaintableTriangle(const aiScene& scene)
{
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            const aiVector3D& a = mesh.mVertices[face.mIndices[0]];
            const aiVector3D normal = (mesh.mVertices[face.mIndices[1]] - a) ^ (mesh.mVertices[face.mIndices[2]] - a);
            if (normal.SquareLength() > 0.0f)
                return true;
        }
    }
    return false;
}

QVector3D vectorOf(const QVariant& value)
{
    return value.canConvert<QVector3D>() ? value.value<QVector3D>() : QVector3D();
}

} // namespace

class ResourceScene::Impl {
public:
    QReadWriteLock contentLock;
    mutable QReadWriteLock urlLock;
    QUrl fileUrl;
    int mode = Normalize;
    int flags = 0;
    MaterialUidTable uidTable;
    std::unique_ptr<aiScene, SceneFree> scene;
    QString error;
    Bounds bounds;
    bool uidsAssigned = false;
    HelperCancellation cancellation;
    mutable std::unique_ptr<ResourceMetaData> metaData;
};

ResourceScene::ResourceScene(const QString& name, const QUrl& fileUrl, ResourceContext* context)
    : AbstractResource(name, kVersion)
    , d(std::make_unique<Impl>())
{
    d->fileUrl = fileUrl;
    setContext(context);
}

ResourceScene::~ResourceScene() = default;

void ResourceScene::setImportSettings(int mode, int flags, const MaterialUidTable& options)
{
    d->mode = mode;
    d->flags = flags;
    d->uidTable = options;
}

int ResourceScene::importMode() const
{
    return d->mode;
}

int ResourceScene::importFlags() const
{
    return d->flags;
}

MaterialUidTable ResourceScene::importOptions() const
{
    return d->uidTable;
}

FileUrl ResourceScene::fileUrl() const
{
    QReadLocker locker(&d->urlLock);
    return FileUrl(d->fileUrl, context());
}

const aiScene* ResourceScene::scene() const
{
    return d->scene.get();
}

std::array<float, 3> ResourceScene::boundingBoxCenter() const
{
    return d->bounds.center;
}

float ResourceScene::boundingBoxRadius() const
{
    return d->bounds.radius;
}

bool ResourceScene::isModified() const
{
    return d->uidsAssigned;
}

bool ResourceScene::loadResult(QString* message) const
{
    if (message != nullptr)
        *message = d->error;
    return isLoaded() && d->scene != nullptr;
}

void ResourceScene::setReadLimits(std::optional<HelperLimits> limits)
{
    QMutexLocker locker(&postImportMutex());
    readLimits() = limits;
}

void ResourceScene::setPostImportStep(PostImportStep step)
{
    QMutexLocker locker(&postImportMutex());
    installedPostImportStep() = std::move(step);
}

QStringList ResourceScene::supportedExtensions()
{
    return supportedMeshSuffixes();
}

bool ResourceScene::isSupportedFile(const QFileInfo& file)
{
    return isMeshFormatSupported(file);
}

QString ResourceScene::filesDescription()
{
    return meshFilesDescription();
}

QReadWriteLock* ResourceScene::contentLock()
{
    return &d->contentLock;
}

ResourceMetaData* ResourceScene::metaDataBlock() const
{
    // Read and written on the loading thread and the GUI thread alike.
    {
        QReadLocker locker(&d->urlLock);
        if (d->metaData)
            return d->metaData.get();
    }
    QWriteLocker locker(&d->urlLock);
    if (!d->metaData)
        d->metaData = ResourceMetaData::create(version());
    return d->metaData.get();
}

std::int64_t ResourceScene::memoryUsage() const
{
    if (!d->scene)
        return 0;
    std::int64_t bytes = 0;
    for (unsigned m = 0; m < d->scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *d->scene->mMeshes[m];
        bytes += std::int64_t(mesh.mNumVertices) * sizeof(aiVector3D) * 6 + std::int64_t(mesh.mNumFaces) * 3 * sizeof(unsigned);
    }
    return bytes;
}

FileUrl ResourceScene::sourceUrl(const FileUrl& overrideUrl) const
{
    return overrideUrl.isNull() ? fileUrl() : overrideUrl;
}

void ResourceScene::doLoad()
{
    d->scene.reset();
    d->error.clear();
    const auto fail = [this](const QString& reason) {
        d->scene.reset();
        d->error = QStringLiteral("Failed to load 3D scene.\n%1").arg(reason);
        dbgError(kChannel).noquote() << d->error;
    };

    const QUrl url = fileUrl().resolvedUrl();
    std::uint32_t steps = (d->flags & NoTangentSpace) ? 0u : std::uint32_t(aiProcess_CalcTangentSpace);
    const bool fullImport = d->mode != Cache && d->mode != Raw;
    if (fullImport) {
        steps |= kFullPostProcessing;
        if (d->flags & UvTileStep)
            steps |= kUvTileStep;
        if (metaData(SceneMetaData::kSplitMaterialsPerUdim).toBool())
            steps |= kSplitPerUdimStep;
        else if (!(d->flags & NoUdimSplitStep))
            steps |= kUdimStep;
    }
    QString error;
    SceneImportOptions options{steps};
    options.cancellation = &d->cancellation;
    {
        QMutexLocker locker(&postImportMutex());
        options.limits = readLimits();
    }
    const std::unique_ptr<ImportedScene> imported = importScene(url, options, error);
    if (!imported)
        return fail(error);
    d->scene.reset(imported->releaseScene().release());
    aiScene& scene = *d->scene;
    if (scene.mNumMeshes == 0 || scene.mMeshes == nullptr)
        return fail(QStringLiteral("No meshes in scene '%1'").arg(displayedUrl(url)));
    if (scene.mNumMaterials == 0)
        return fail(QStringLiteral("No materials in scene '%1'").arg(displayedUrl(url)));
    if (!hasPaintableTriangle(scene))
        return fail(QStringLiteral("The mesh '%1' has nothing to paint on: it holds only points, lines or triangles "
                                   "without area.")
                        .arg(displayedUrl(url)));

    // What an import recorded comes back with a stored scene through the
    // meta-data block, read from beside it on first use.
    if (fullImport) {
        if (!metaData(SceneMetaData::kImportCameras).toBool())
            deleteAll(scene.mCameras, scene.mNumCameras);
        if (!metaData(SceneMetaData::kImportTextures).toBool())
            deleteAll(scene.mTextures, scene.mNumTextures);
        deleteAll(scene.mAnimations, scene.mNumAnimations);
        deleteAll(scene.mLights, scene.mNumLights);
    } else if (d->mode == Cache) {
        // The stored scene of a project never holds animations (the import
        // drops them); one that does was not written here, and assimp's scene
        // copy, which the next save makes, frees some animation channels twice.
        deleteAll(scene.mAnimations, scene.mNumAnimations);
    }

    if (d->mode == Normalize) {
        const Bounds original = computeBounds(scene);
        const QVector3D center(original.center[0], original.center[1], original.center[2]);
        const float radius = usableRadius(original.radius);
        moveAndScale(scene, center, radius);
        setMetaData(SceneMetaData::kPreNormalizationCenter, center);
        setMetaData(SceneMetaData::kPreNormalizationRadius, radius);
    } else if (d->mode == ApplyPreNormalization || d->mode == ReplaceKeepingStrokes) {
        moveAndScale(scene, vectorOf(metaData(SceneMetaData::kPreNormalizationCenter)),
                     metaData(SceneMetaData::kPreNormalizationRadius, 1.0f).toFloat());
    }
    d->bounds = computeBounds(scene);

    if (d->mode == ReplaceKeepingStrokes) {
        const QVector3D oldCenter = vectorOf(metaData(SceneMetaData::kOldSceneBbCenter));
        const float oldRadius = metaData(SceneMetaData::kOldSceneBbRadius, 0.0f).toFloat();
        const float radius = d->bounds.radius;
        bool overlap = true;
        for (int axis = 0; axis < 3; ++axis)
            overlap = overlap && radius + oldRadius > std::abs(d->bounds.center[axis] - oldCenter[axis]);
        const float ratio = std::max(radius, oldRadius) / std::min(radius, oldRadius);
        const bool scalesMatch = std::isfinite(ratio) && ratio <= kMaximumScaleRatio;
        if (!overlap || !scalesMatch) {
            QString text = QStringLiteral("Cannot replace mesh with strokes preservation.");
            if (!overlap)
                text += QStringLiteral(" The new mesh does not overlap the previous one.");
            if (!scalesMatch)
                text += QStringLiteral(" The meshes units and/or scales do not match.");
            text += QStringLiteral(" Retry without strokes preservation or fix your mesh transformation.");
            return fail(text);
        }
    }

    if (d->flags & DropTextureCoords) {
        for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
            aiMesh& mesh = *scene.mMeshes[m];
            for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
                delete[] mesh.mTextureCoords[set];
                mesh.mTextureCoords[set] = nullptr;
                mesh.mNumUVComponents[set] = 0;
            }
        }
    }
    if (d->flags & DropTangents) {
        for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
            aiMesh& mesh = *scene.mMeshes[m];
            delete[] mesh.mTangents;
            delete[] mesh.mBitangents;
            mesh.mTangents = mesh.mBitangents = nullptr;
        }
    }
    dropUnusedMaterials(scene);
    if (fullImport) {
        PostImportStep step;
        {
            QMutexLocker locker(&postImportMutex());
            step = installedPostImportStep();
        }
        if (step)
            step(scene);
    }
    d->uidsAssigned = assignMaterialUids(scene, d->uidTable);

    std::uint64_t vertices = 0, faces = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        vertices += scene.mMeshes[m]->mNumVertices;
        faces += scene.mMeshes[m]->mNumFaces;
    }
    dbgInfo(kChannel).noquote() << QStringLiteral("3D scene %1 successfully loaded (vertices: %2, faces: %3)")
                                       .arg(displayedUrl(url))
                                       .arg(vertices)
                                       .arg(faces);
}

void ResourceScene::cancelLoad()
{
    d->cancellation.cancel();
}

void ResourceScene::doUnload()
{
    d->scene.reset();
}

bool ResourceScene::openStorage(const FileUrl&)
{
    // The scene is written through the archives, which need no preparing.
    return true;
}

void ResourceScene::writeScene(const FileUrl& destination)
{
    saveTo(destination, QString());
}

void ResourceScene::saveTo(const FileUrl& destination, const QString&)
{
    if (!d->scene)
        throw save_resource_error("can't save null scene");
    const QUrl target = destination.resolvedUrl();
    AbstractArchive* archive = AbstractArchive::findArchive(target);
    if (!target.isValid() || target.isRelative() || archive == nullptr)
        throw save_resource_error("invalid file url");

    // The stored copy leaves embedded textures out; the scene in memory keeps them.
    const aiScene* written = d->scene.get();
    std::unique_ptr<aiScene, SceneFree> withoutTextures;
    if (d->scene->mNumTextures != 0) {
        aiScene* copy = nullptr;
        aiCopyScene(d->scene.get(), &copy);
        withoutTextures.reset(copy);
        deleteAll(copy->mTextures, copy->mNumTextures);
        written = copy;
    }
    Assimp::Exporter exporter;
    exporter.SetIOHandler(makeAssimpIOSystem().release());
    const QByteArray path = target.toEncoded(QUrl::FullyEncoded);
    if (exporter.Export(written, "assbin", path.constData()) != AI_SUCCESS) {
        dbgError(kChannel).noquote() << QStringLiteral("Failed to save 3D scene.\n%1")
                                            .arg(QString::fromUtf8(exporter.GetErrorString()));
        throw save_resource_error("fail to save 3D scene");
    }
    // A reopened project needs what the import recorded beside the stored scene.
    if (ResourceMetaData* block = loadedMetaDataBlock())
        block->save(FileUrl(target, nullptr), {});
}

void ResourceScene::relocate(const FileUrl& url)
{
    if (!url.exists())
        throw relocate_resource_error(url.resolvedUrl().toString().toStdString());
    QWriteLocker locker(&d->urlLock);
    d->fileUrl = url.resolvedUrl();
}

} // namespace Zdk
