#include "painteditor/src/materialtextures/MaterialTexturesImport.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "meshimport/AiSceneMaterialTable.h"
#include "meshimport/PbrMaterialInputs.h"
#include "painteditor/SurfaceIsFilled.h"
#include "painteditor/seams/DocumentReaders.h"
#include "painteditor/src/materialtextures/LoadSceneOnce.h"
#include "painteditor/src/materialtextures/ProjectResources.h"
#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/Primitive.h"
#include "resources/image/ImageResourceFactory.h"
#include "resources/imageio/SurfaceImporter.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneMetaDataKeys.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QReadLocker>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Zdk {

namespace {

using Surfaces::Surface;
namespace Channel = PaintData;

const QString kLogChannel = QStringLiteral("Load textures from scene");

// The semantics of the textures read here, as the glTF metallic-roughness
// model names them whatever semantic the importer filed them under.
enum class Role { BaseColor = 1, Emissive = 4, Normals = 6, PackedOcclusionRoughnessMetallic = 12 };

constexpr std::uint32_t kMultiplyBlending = 4;

const aiMaterial* findSceneMaterial(const aiScene& scene, std::uint64_t uid)
{
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        std::uint64_t materialUid = 0;
        if (scene.mMaterials[i] != nullptr && readMaterialUid(*scene.mMaterials[i], materialUid) && materialUid == uid)
            return scene.mMaterials[i];
    }
    return nullptr;
}

QUrl originUrl(const ResourceScene& scene)
{
    const QVariant origin = scene.metaData(SceneMetaData::kOriginUrl);
    if (origin.userType() == QMetaType::QUrl)
        return origin.toUrl();
    const QUrl url = origin.canConvert<QString>() ? QUrl(origin.toString()) : QUrl();
    // A scene read straight from its mesh file need not record where from.
    return url.isEmpty() ? scene.fileUrl().resolvedUrl() : url;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Zdk::MaterialTexturesImport", text);
}

// The state of one call: the scene's facts, the images stored and the sources made.
class TextureImport {
public:
    TextureImport(const Object& material, const aiScene& scene, const QUrl& sceneUrl, IProjectResources& project,
                  bool skipLayers)
        : material_(material)
        , scene_(scene)
        , sceneUrl_(sceneUrl)
        , project_(project)
        , skipLayers_(skipLayers)
        , materialName_(materialSceneName(material))
        , sceneBaseName_(QFileInfo(sceneUrl.path()).baseName())
    {
    }

    void run(const aiMaterial& sceneMaterial)
    {
        const PbrMaterialInputs inputs = readPbrMaterialInputs(scene_, sceneUrl_, sceneMaterial);
        const std::pair<const std::optional<MaterialTexture>*, Role> textures[] = {
            {&inputs.baseColor, Role::BaseColor},
            {&inputs.metallicRoughness, Role::PackedOcclusionRoughnessMetallic},
            {&inputs.normal, Role::Normals},
            {&inputs.emissive, Role::Emissive},
        };
        for (const auto& [texture, role] : textures) {
            if (!texture->has_value())
                continue;
            Surface image = readImage(**texture);
            // A texture that cannot be read ends the walk; what was read still makes its layers.
            if (image.isEmpty())
                break;
            dispatch(image, **texture, role);
        }
        if (!skipLayers_ && !sources_.empty())
            buildLayers(inputs);
    }

private:
    Surface readImage(const MaterialTexture& texture)
    {
        Surface image;
        switch (texture.reference.kind) {
        case TextureReference::Embedded: readEmbedded(texture, image); break;
        case TextureReference::File: {
            SurfaceICC read;
            if (!importer_.read(texture.reference.url, read))
                AppLog::warning(kLogChannel, QStringLiteral("The loading of the referenced map %1 failed: %2")
                                                 .arg(displayPath(texture.reference.url), importer_.errorString()));
            image = std::move(read.surface);
            break;
        }
        case TextureReference::Invalid:
            if (texture.path.startsWith(QLatin1Char('*'))) {
                AppLog::warning(kLogChannel,
                                QStringLiteral("The loading of the texture %1/%2 failed: invalid texture reference")
                                    .arg(materialName_)
                                    .arg(texture.semantic));
            } else {
                // Never read: a mesh file may only reach files beside it.
                const QString reason = texture.path.trimmed().isEmpty()
                                           ? QStringLiteral("the path is empty")
                                           : QStringLiteral("the path is not inside the folder of %1")
                                                 .arg(displayPath(sceneUrl_));
                AppLog::warning(kLogChannel,
                                QStringLiteral("The loading of the referenced map %1 failed: %2").arg(texture.path, reason));
            }
            break;
        }
        return image;
    }

    void readEmbedded(const MaterialTexture& texture, Surface& image)
    {
        const aiTexture* embedded = scene_.mTextures[texture.reference.embeddedIndex];
        if (embedded == nullptr || embedded->pcData == nullptr)
            return;
        if (embedded->mHeight == 0) {
            // Compressed: a whole image file of mWidth bytes, read in place.
            QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(embedded->pcData),
                                                       int(embedded->mWidth));
            QBuffer device(&bytes);
            if (!importer_.read(&device, image, QString::fromLatin1(embedded->achFormatHint)))
                AppLog::warning(kLogChannel, QStringLiteral("The loading of the texture %1/%2 failed")
                                                 .arg(materialName_)
                                                 .arg(texture.semantic));
            return;
        }
        // Uncompressed texels: blue, green, red, alpha, rows packed; viewed without a copy.
        image = Surface(embedded->pcData,
                        Surfaces::SurfaceLayout(embedded->mWidth, embedded->mHeight, Surfaces::PF_BGRA8));
    }

    void dispatch(const Surface& image, const MaterialTexture& texture, Role role)
    {
        const QString& path = texture.path;
        switch (role) {
        case Role::BaseColor: {
            const Surfaces::PixelFormat rgba =
                Surfaces::pixelFormatFromComponents(Surfaces::pixelFormatComponentType(image.format()), 4);
            if (image.format() == rgba) {
                storeChannel(image, path, Channel::DataChannelType_BaseColor);
            } else {
                Surface converted;
                image.convertTo(converted, rgba);
                storeChannel(converted, path, Channel::DataChannelType_BaseColor);
            }
            // Readers give colour files four channels; only a real alpha is opacity.
            if (Surfaces::pixelFormatChannelCount(image.format()) == 4 && image.layout.alphaFormat != Surfaces::AF_OPAQUE) {
                Surface alpha;
                image.extractChannel(alpha, 3);
                storeChannel(alpha, path, Channel::DataChannelType_Opacity);
            }
            break;
        }
        case Role::Emissive: storeChannel(image, path, Channel::DataChannelType_Emissive); break;
        case Role::Normals: storeChannel(image, path, Channel::DataChannelType_Normal); break;
        case Role::PackedOcclusionRoughnessMetallic: {
            if (Surfaces::pixelFormatChannelCount(image.format()) < 3) {
                AppLog::warning(kLogChannel, QStringLiteral("The packed AO/Roughness/Metallic image %1 must be a RGB texture")
                                                 .arg(texture.reference.kind == TextureReference::File
                                                          ? displayPath(texture.reference.url)
                                                          : path));
                return;
            }
            Surface occlusion, roughness, metallic;
            image.extractChannel(occlusion, 0);
            image.extractChannel(roughness, 1);
            image.extractChannel(metallic, 2);
            // glTF leaves red unused: only a red channel with content is ambient occlusion.
            if (!isFilledWith(occlusion, 0.0f))
                storeChannel(occlusion, path, Channel::DataChannelType_AO);
            storeChannel(roughness, path, Channel::DataChannelType_Roughness);
            storeChannel(metallic, path, Channel::DataChannelType_Metallic);
            break;
        }
        }
    }

    void storeChannel(const Surface& surface, const QString& texturePath, std::uint64_t channel)
    {
        const QString channelName = QString::fromLatin1(channelTypeName(channel).data(), int(channelTypeName(channel).size()));
        // Embedded images ("*N") and buffers have no file name of their own.
        const QString baseName = texturePath.isEmpty() || texturePath.startsWith(QLatin1Char('*'))
                                      ? QStringLiteral("%1_%2").arg(sceneBaseName_, materialName_)
                                      : QFileInfo(texturePath).baseName();
        QString error;
        Owner<ResourceImage> created = createImageResource(QStringLiteral("%1_%2").arg(baseName, channelName),
                                                           project_.resourceContext(), surface, error);
        if (!created) {
            AppLog::warning(kLogChannel, QStringLiteral("The loading of the channel %1 from the texture %2 has failed: %3")
                                             .arg(channelName,
                                                  texturePath.isEmpty() ? QStringLiteral("<embedded>") : texturePath,
                                                  error));
            return;
        }
        AbstractResource* kept = project_.adoptProjectResource(std::move(created));
        if (!skipLayers_ && kept != nullptr)
            addBitmapSource(*kept, channel);
    }

    void addBitmapSource(const AbstractResource& image, std::uint64_t channel)
    {
        Object source = newDataSourceBitmap(material_.context(), FileUrl::fromResource(image).toStdString());
        if (source.isNull())
            return;
        source.setPrimitive("channelTypes", Primitive(channel));
        sources_.push_back(source);
    }

    void buildLayers(const PbrMaterialInputs& inputs)
    {
        const Object stack = materialFirstStack(material_);
        const Object layers = stack.isValid() ? stack.getObject("stack") : Object();
        if (layers.isNull())
            return;
        DataContext* context = stack.context();

        Object imported = newFillLayer(context, Channel::DataChannelType_BaseColor, std::monostate{});
        imported.setPrimitive("label", Primitive(PaintData::ByteArray(tr("Imported textures").toStdString())));
        layers.insertObject("items", 0, imported);
        const std::vector<Object> actions = layerActions(imported);
        if (!actions.empty()) {
            for (const Object& source : sources_)
                actions.front().appendObject("sources", source);
        }

        std::map<std::uint64_t, Rgb> factors;
        if (inputs.baseColorFactor) {
            const aiColor4D& c = *inputs.baseColorFactor;
            factors[Channel::DataChannelType_BaseColor] = {c.r, c.g, c.b};
            factors[Channel::DataChannelType_Opacity] = {c.a, c.a, c.a};
        }
        if (inputs.roughnessFactor)
            factors[Channel::DataChannelType_Roughness] = {*inputs.roughnessFactor, *inputs.roughnessFactor,
                                                           *inputs.roughnessFactor};
        if (inputs.metallicFactor)
            factors[Channel::DataChannelType_Metallic] = {*inputs.metallicFactor, *inputs.metallicFactor,
                                                          *inputs.metallicFactor};
        if (inputs.emissiveFactor) {
            const aiColor3D& c = *inputs.emissiveFactor;
            factors[Channel::DataChannelType_Emissive] = {c.r, c.g, c.b};
        }
        std::uint64_t mask = 0;
        for (const auto& entry : factors)
            mask |= entry.first;
        if (mask == 0)
            return;
        Object multiply = newFillLayer(context, mask, factors);
        multiply.setPrimitive("label", Primitive(PaintData::ByteArray(tr("Multiply factors").toStdString())));
        layers.insertObject("items", 1, multiply);
        setPerChannelBlending(multiply, mask, kMultiplyBlending);
    }

    static QString displayPath(const QUrl& url) { return url.toString(QUrl::PreferLocalFile); }

    const Object& material_;
    const aiScene& scene_;
    const QUrl sceneUrl_;
    IProjectResources& project_;
    const bool skipLayers_;
    const QString materialName_;
    const QString sceneBaseName_;
    SurfaceImporter importer_;
    std::vector<Object> sources_;
};

} // namespace

void importMaterialTextures(const Object& material, ResourceScene& scene, IProjectResources& project, bool skipLayers)
{
    loadSceneOnce(scene);
    // Held for the whole import: embedded textures are read in place.
    QReadLocker lock(scene.contentLock());
    const aiScene* imported = scene.scene();
    if (!scene.isLoaded() || imported == nullptr)
        return;
    importMaterialTextures(material, *imported, originUrl(scene), project, skipLayers);
}

void importMaterialTextures(const Object& material, ResourceScene& scene, KxPaintProject& project, bool skipLayers)
{
    KxPaintProjectResources resources(project);
    importMaterialTextures(material, scene, resources, skipLayers);
}

void importMaterialTextures(const Object& material, const aiScene& scene, const QUrl& sceneUrl,
                            IProjectResources& project, bool skipLayers)
{
    const aiMaterial* sceneMaterial = findSceneMaterial(scene, materialSceneUid(material));
    if (sceneMaterial == nullptr)
        return;
    TextureImport(material, scene, sceneUrl, project, skipLayers).run(*sceneMaterial);
}

} // namespace Zdk
