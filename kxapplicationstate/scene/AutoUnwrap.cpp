#include "kxapplicationstate/scene/AutoUnwrap.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "resources/scene/ResourceScene.h"

#include <plessa_sdk.h>

#include <assimp/scene.h>

#include <QHash>

#include <map>
#include <tuple>
#include <vector>

namespace Zdk {
namespace {

const QString kChannel = QStringLiteral("Mesh import");

struct CallbackContext {
    const AutoUnwrapReport* report;
    // Off for the availability probe, whose failure is an answer, not an error.
    bool logErrors = true;
};

int32_t onProgress(int32_t, float progress, void* userData)
{
    const auto* context = static_cast<const CallbackContext*>(userData);
    if (context->report->progress)
        context->report->progress(QStringLiteral("Unwrapping"), progress);
    return 0;
}

int32_t onMessage(int32_t kind, const void* payload, void* userData)
{
    const auto* context = static_cast<const CallbackContext*>(userData);
    if (kind == PLESSA_UNWRAP_ERROR && payload != nullptr && context->logErrors) {
        const char* text = *static_cast<const char* const*>(payload);
        if (text != nullptr)
            AppLog::dbgError(kChannel, QString::fromUtf8(text));
    } else if (kind == PLESSA_UNWRAP_PACKING_END && payload != nullptr && context->report->message) {
        const auto* result = static_cast<const plessa_unwrap_packing_result*>(payload);
        if (result->info.nb_rejected_charts != 0)
            context->report->message(QStringLiteral("%1 part(s) of the mesh could not be unwrapped.")
                                         .arg(result->info.nb_rejected_charts));
    }
    return 0;
}

} // namespace

// The mesh with one vertex per distinct (vertex, texture coordinates) pair of
// its face corners: the unwrap cuts seams that a shared vertex cannot span.
void applyCornerUvs(aiMesh& mesh, const std::vector<float>& uvs)
{
    std::map<std::tuple<unsigned, float, float>, unsigned> remap;
    std::vector<unsigned> sourceOf;
    std::vector<aiVector3D> coords;
    std::size_t corner = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        aiFace& face = mesh.mFaces[f];
        for (unsigned i = 0; i < face.mNumIndices; ++i, ++corner) {
            // A part the unwrap gave up on keeps the origin.
            const bool valid = plessa_unwrap_is_valid_uv(&uvs[2 * corner]) != 0;
            const float u = valid ? uvs[2 * corner] : 0.0f;
            const float v = valid ? uvs[2 * corner + 1] : 0.0f;
            const auto [it, inserted] = remap.try_emplace({face.mIndices[i], u, v}, unsigned(sourceOf.size()));
            if (inserted) {
                sourceOf.push_back(face.mIndices[i]);
                coords.emplace_back(u, v, 0.0f);
            }
            face.mIndices[i] = it->second;
        }
    }
    const auto gather = [&]<class Attribute>(Attribute*& array) {
        if (array == nullptr)
            return;
        auto* copy = new Attribute[sourceOf.size()];
        for (std::size_t n = 0; n < sourceOf.size(); ++n)
            copy[n] = array[sourceOf[n]];
        delete[] array;
        array = copy;
    };
    gather(mesh.mVertices);
    gather(mesh.mNormals);
    // Tangents follow the texture coordinates they no longer match.
    delete[] mesh.mTangents;
    delete[] mesh.mBitangents;
    mesh.mTangents = mesh.mBitangents = nullptr;
    for (aiColor4D*& colors : mesh.mColors)
        gather(colors);
    mesh.mNumVertices = unsigned(sourceOf.size());
    delete[] mesh.mTextureCoords[0];
    mesh.mTextureCoords[0] = new aiVector3D[coords.size()];
    std::copy(coords.begin(), coords.end(), mesh.mTextureCoords[0]);
    mesh.mNumUVComponents[0] = 2;
}

namespace {

// One unwrap of the meshes of one material; `uvs` receives their corner
// coordinates. The library's status: negative on failure.
int32_t unwrapMaterial(const std::vector<aiMesh*>& meshes, unsigned material, const CallbackContext& context,
                       std::vector<std::vector<float>>& uvs)
{
    std::vector<std::vector<plessa_face_description>> faces(meshes.size());
    std::vector<plessa_mesh_description> descriptions(meshes.size());
    std::vector<plessa_unwrap_instance> instances(meshes.size());
    uvs.assign(meshes.size(), {});
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const aiMesh& mesh = *meshes[i];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            plessa_face_description face{};
            face.nb_indices = mesh.mFaces[f].mNumIndices;
            face.indices = mesh.mFaces[f].mIndices;
            faces[i].push_back(face);
        }
        descriptions[i] = {mesh.mNumVertices,
                           &mesh.mVertices[0].x,
                           mesh.mNormals != nullptr ? &mesh.mNormals[0].x : nullptr,
                           nullptr,
                           mesh.mNumFaces,
                           faces[i].data(),
                           material};
        uvs[i].assign(2 * std::size_t(plessa_compute_max_nb_topological_vertices(&descriptions[i])), -1.0f);
        instances[i] = {&descriptions[i], nullptr, uvs[i].data()};
    }
    const plessa_unwrap_parameters parameters{0, plessa_unwrap_get_default_seaming_parameters(),
                                              plessa_unwrap_get_default_parameterization_parameters(),
                                              plessa_unwrap_get_default_packing_parameters()};
    return plessa_unwrap(std::uint32_t(instances.size()), instances.data(), &parameters, &onMessage, &onProgress,
                         const_cast<CallbackContext*>(&context));
}

} // namespace

int unwrapMeshesWithoutUvs(aiScene& scene, const AutoUnwrapReport& report)
{
    // One unwrap per material: its meshes share the texture set's UV space.
    std::map<unsigned, std::vector<aiMesh*>> byMaterial;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh* mesh = scene.mMeshes[m];
        if (mesh->mTextureCoords[0] == nullptr && mesh->mNumBones == 0 && mesh->mNumFaces != 0)
            byMaterial[mesh->mMaterialIndex].push_back(mesh);
    }
    int unwrapped = 0;
    const CallbackContext context{&report};
    for (const auto& [material, meshes] : byMaterial) {
        std::vector<std::vector<float>> uvs;
        if (unwrapMaterial(meshes, material, context, uvs) < 0) {
            AppLog::error(kChannel, QStringLiteral("Auto unwrap failed"));
            continue;
        }
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            applyCornerUvs(*meshes[i], uvs[i]);
            ++unwrapped;
        }
    }
    if (report.progress && !byMaterial.empty())
        report.progress(QString(), 1.0f);
    return unwrapped;
}

bool isAutoUnwrapAvailable()
{
    // Asked once: a single triangle, which any working unwrap lays flat.
    static const bool available = [] {
        aiMesh triangle;
        triangle.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        triangle.mNumVertices = 3;
        triangle.mVertices = new aiVector3D[3]{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
        triangle.mNumFaces = 1;
        triangle.mFaces = new aiFace[1];
        triangle.mFaces[0].mNumIndices = 3;
        triangle.mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
        const AutoUnwrapReport silent;
        std::vector<std::vector<float>> uvs;
        return unwrapMaterial({&triangle}, 0, CallbackContext{&silent, false}, uvs) >= 0;
    }();
    return available;
}

void installAutoUnwrap(bool enabled, AutoUnwrapReport report)
{
    if (!enabled) {
        ResourceScene::setPostImportStep(nullptr);
        return;
    }
    ResourceScene::setPostImportStep([report = std::move(report)](aiScene& scene) {
        unwrapMeshesWithoutUvs(scene, report);
    });
}

} // namespace Zdk
