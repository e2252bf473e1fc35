#include "painteditor/src/materialtextures/MaterialTexturesImport.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "meshimport/AiSceneMaterialTable.h"
#include "meshimport/tests/MeshFixtures.h"
#include "meshimport/tests/MeshImportTestSupport.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "painteditor/seams/DocumentReaders.h"
#include "painteditor/src/materialtextures/ProjectResources.h"
#include "painteditor/src/paintdocument/MaterialFactory.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/Struct.h"
#include "resources/image/ResourceImage.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneMetaDataKeys.h"
#include "testing/ImageBytes.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Zdk {
namespace {

using MeshImportTesting::ArchiveFixture;
using MeshImportTesting::writeFile;

// The project as far as the import sees it: keeps every image it is handed.
class ProjectImages final : public IProjectResources {
public:
    ProjectImages()
        : context_(ResourcesManager_::instance().createContext(QStringLiteral("project"), nullptr, 1, nullptr))
    {
    }
    ~ProjectImages() override
    {
        kept_.clear();
        ResourcesManager_::instance().destroyContext(context_);
    }
    ResourceContext* resourceContext() const override { return context_; }
    AbstractResource* adoptProjectResource(Owner<AbstractResource> resource) override
    {
        kept_.push_back(std::move(resource));
        return kept_.back().get();
    }

    // The decoded images by resource name.
    std::map<QString, QImage> images() const
    {
        std::map<QString, QImage> decoded;
        for (const Owner<AbstractResource>& resource : kept_) {
            auto* image = static_cast<ResourceImage*>(resource.get());
            image->load();
            decoded[image->name()] = image->image();
        }
        return decoded;
    }
    const AbstractResource* named(const QString& name) const
    {
        for (const Owner<AbstractResource>& resource : kept_) {
            if (resource->name() == name)
                return resource.get();
        }
        return nullptr;
    }

private:
    ResourceContext* context_;
    std::vector<Owner<AbstractResource>> kept_;
};

QImage filled(QImage::Format format, QColor color)
{
    QImage image(4, 4, format);
    image.fill(color);
    return image;
}

// Base colour with half-transparent alpha, and a packed image: no occlusion in red.
const QColor kBaseColor(200, 100, 50, 128);
const QColor kPacked(0, 77, 203);

// A one-triangle GLB whose two images lie in its binary chunk.
QByteArray glb(const QByteArray& baseColorPng, const QByteArray& packedPng)
{
    QByteArray bin = MeshImportTesting::triangleBuffer();
    const int baseOffset = bin.size();
    bin += baseColorPng;
    while (bin.size() % 4)
        bin += '\0';
    const int packedOffset = bin.size();
    bin += packedPng;
    while (bin.size() % 4)
        bin += '\0';
    QByteArray json = QStringLiteral(R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "materials": [{"name": "painted", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0},
                 "metallicRoughnessTexture": {"index": 1}, "roughnessFactor": 0.5}}],
  "textures": [{"source": 0}, {"source": 1}],
  "images": [{"bufferView": 2, "mimeType": "image/png"}, {"bufferView": 3, "mimeType": "image/png"}],
  "buffers": [{"byteLength": %1}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6},
                  {"buffer": 0, "byteOffset": %2, "byteLength": %3}, {"buffer": 0, "byteOffset": %4, "byteLength": %5}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]
})")
                         .arg(bin.size())
                         .arg(baseOffset)
                         .arg(baseColorPng.size())
                         .arg(packedOffset)
                         .arg(packedPng.size())
                         .toUtf8();
    while (json.size() % 4)
        json += ' ';
    const auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QByteArray file = "glTF" + u32(2) + u32(quint32(12 + 8 + json.size() + 8 + bin.size()));
    file += u32(quint32(json.size())) + "JSON" + json;
    file += u32(quint32(bin.size())) + QByteArray("BIN\0", 4) + bin;
    return file;
}

struct LoggedMessage {
    AppLog::Severity severity;
    QString channel;
    QString text;
};

class MaterialTexturesImportTest : public ArchiveFixture {
protected:
    static void SetUpTestSuite()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
    }

    void SetUp() override
    {
        ArchiveFixture::SetUp();
        previousSink = AppLog::setSink([this](AppLog::Severity severity, const QString& channel, const QString& text) {
            log.push_back({severity, channel, text});
        });
    }
    void TearDown() override { AppLog::setSink(previousSink); }

    // A glTF triangle whose material takes its base colour from "base.png" and
    // its metallic-roughness from the named image (left unwritten when null), loaded.
    std::unique_ptr<ResourceScene> texturedTriangle(const QImage& base, const char* packedName, const QImage& packed)
    {
        EXPECT_TRUE(writeFile(path("mesh/triangle.bin"), MeshImportTesting::triangleBuffer()));
        EXPECT_TRUE(writeFile(path("mesh/base.png"), Testing::pngBytes(base)));
        if (!packed.isNull()) {
            EXPECT_TRUE(writeFile(path(QStringLiteral("mesh/") + QLatin1String(packedName)), Testing::pngBytes(packed)));
        }
        EXPECT_TRUE(writeFile(path("mesh/triangle.gltf"), MeshImportTesting::gltfText("triangle.bin", "base.png", packedName)));
        return loadScene("mesh/triangle.gltf");
    }
    // The usual images: a half-transparent base colour and a packed image.
    std::unique_ptr<ResourceScene> texturedTriangle()
    {
        return texturedTriangle(filled(QImage::Format_RGBA8888, kBaseColor), "packed.png",
                                filled(QImage::Format_RGB888, kPacked));
    }

    std::unique_ptr<ResourceScene> loadScene(const QString& relative)
    {
        auto scene = std::make_unique<ResourceScene>(QStringLiteral("imported_scene"), url(relative), nullptr);
        scene->setImportSettings(ResourceScene::Normalize, 0, {});
        scene->setMetaData(SceneMetaData::kOriginUrl, url(relative));
        scene->setMetaData(SceneMetaData::kImportTextures, true);
        EXPECT_TRUE(scene->initialize());
        scene->load();
        QString message;
        EXPECT_TRUE(scene->loadResult(&message)) << message.toStdString();
        return scene;
    }

    // A new texture set tied to the scene's material of that name.
    Object materialFor(const ResourceScene& scene, const char* name = "painted")
    {
        std::uint64_t uid = 0;
        for (unsigned i = 0; scene.scene() != nullptr && i < scene.scene()->mNumMaterials; ++i) {
            const aiMaterial& sceneMaterial = *scene.scene()->mMaterials[i];
            if (sceneMaterial.GetName() == aiString(name)) {
                EXPECT_TRUE(readMaterialUid(sceneMaterial, uid));
            }
        }
        EXPECT_NE(uid, 0u) << name;
        return createMaterial(&context, uid, QString::fromLatin1(name), 11, 11, false);
    }

    static std::vector<Object> layersOf(const Object& material)
    {
        const Object layers = materialFirstStack(material).getObject("stack");
        std::vector<Object> items;
        for (int i = 0; i < layers.arraySize("items"); ++i)
            items.push_back(layers.getObjectAt("items", i));
        return items;
    }

    static QString label(const Object& layer)
    {
        return QString::fromStdString(std::string(layer.getPrimitive("label").asString()));
    }

    // Channel bit to the name of the image its source reads.
    std::map<std::uint64_t, QString> sourcesOf(const Object& layer) const
    {
        std::map<std::uint64_t, QString> sources;
        const Object fill = layerActions(layer).at(0);
        for (int i = 0; i < fill.arraySize("sources"); ++i) {
            const Object source = fill.getObjectAt("sources", i);
            const QString url = QString::fromStdString(
                std::string(source.getObject("bitmap").getPrimitive("urlToBitmapRes").asString()));
            for (const auto& [name, image] : project.images()) {
                if (project.named(name) != nullptr &&
                    url == QString::fromStdString(FileUrl::fromResource(*project.named(name)).toStdString()))
                    sources[source.getPrimitive("channelTypes").asInteger64()] = name;
            }
        }
        return sources;
    }

    std::vector<QString> warnings() const
    {
        std::vector<QString> texts;
        for (const LoggedMessage& message : log) {
            if (message.severity == AppLog::Warning && message.channel == "Load textures from scene")
                texts.push_back(message.text);
        }
        return texts;
    }

    static QRgb pixel(const QImage& image) { return image.pixel(1, 1); }

    DataContext context;
    ProjectImages project;
    std::vector<LoggedMessage> log;
    AppLog::Sink previousSink;
};

TEST_F(MaterialTexturesImportTest, GltfTexturesFillBaseColourOpacityRoughnessAndMetallic)
{
    const auto scene = texturedTriangle();
    const Object material = materialFor(*scene);

    importMaterialTextures(material, *scene, project, false);

    const std::map<QString, QImage> images = project.images();
    ASSERT_EQ(images.size(), 4u) << warnings().size();
    EXPECT_EQ(images.at("base_basecolor").pixelColor(1, 1), kBaseColor);
    EXPECT_EQ(qGray(pixel(images.at("base_opacity"))), 128);
    EXPECT_EQ(qGray(pixel(images.at("packed_roughness"))), 77);
    EXPECT_EQ(qGray(pixel(images.at("packed_metallic"))), 203);
    EXPECT_TRUE(warnings().empty());

    const std::vector<Object> layers = layersOf(material);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(label(layers[0]), "Imported textures");
    const std::map<std::uint64_t, QString> expected{{0x1, "base_basecolor"},
                                                    {0x8, "base_opacity"},
                                                    {0x80, "packed_roughness"},
                                                    {0x2000, "packed_metallic"}};
    EXPECT_EQ(sourcesOf(layers[0]), expected);

    EXPECT_EQ(label(layers[1]), "Multiply factors");
    const std::vector<Struct> blending = layers[1].getStructArray("perChannelBlending");
    ASSERT_EQ(blending.size(), 1u);
    EXPECT_EQ(blending[0].getPrimitive("blendingMode").asEnum().value, 4u);
    const std::uint64_t mask = blending[0].getPrimitive("channelTypes").asInteger64();
    EXPECT_EQ(mask & 0x2089, 0x2089u);
    // The roughness factor 0.5 colours the roughness source of the factor fill.
    const Object fill = layerActions(layers[1]).at(0);
    bool roughnessFactorFound = false;
    for (int i = 0; i < fill.arraySize("sources"); ++i) {
        const Object source = fill.getObjectAt("sources", i);
        if (source.getPrimitive("channelTypes").asInteger64() == 0x80) {
            roughnessFactorFound = true;
            EXPECT_FLOAT_EQ(source.getPrimitive("color").asFloat3().x, 0.5f);
        }
    }
    EXPECT_TRUE(roughnessFactorFound);
}

TEST_F(MaterialTexturesImportTest, GlbEmbeddedImagesAreNamedAfterTheSceneAndMaterial)
{
    QImage occlusion = filled(QImage::Format_RGB888, QColor(90, 40, 10));
    ASSERT_TRUE(writeFile(path("mesh/prop.glb"),
                          glb(Testing::pngBytes(filled(QImage::Format_RGB888, QColor(10, 20, 30))), Testing::pngBytes(occlusion))));
    const auto scene = loadScene("mesh/prop.glb");
    const Object material = materialFor(*scene);

    importMaterialTextures(material, *scene, project, false);

    const std::map<QString, QImage> images = project.images();
    EXPECT_TRUE(warnings().empty()) << warnings().front().toStdString();
    ASSERT_EQ(images.size(), 4u);
    // An RGB base colour gives no opacity; a red channel with content is ambient occlusion.
    EXPECT_EQ(images.at("prop_painted_basecolor").pixelColor(1, 1), QColor(10, 20, 30));
    EXPECT_EQ(qGray(pixel(images.at("prop_painted_ambientOcclusion"))), 90);
    EXPECT_EQ(qGray(pixel(images.at("prop_painted_roughness"))), 40);
    EXPECT_EQ(qGray(pixel(images.at("prop_painted_metallic"))), 10);
    EXPECT_EQ(layersOf(material).size(), 2u);
}

TEST_F(MaterialTexturesImportTest, ObjDiffuseMapGivesTheBaseColour)
{
    ASSERT_TRUE(writeFile(path("mesh/textures/wood_albedo.png"), Testing::pngBytes(filled(QImage::Format_RGB888, QColor(120, 80, 40)))));
    ASSERT_TRUE(writeFile(path("mesh/cube.mtl"), MeshImportTesting::mtlText()));
    ASSERT_TRUE(writeFile(path("mesh/cube.obj"), MeshImportTesting::objText()));
    const auto scene = loadScene("mesh/cube.obj");
    const Object material = materialFor(*scene, "wood");

    importMaterialTextures(material, *scene, project, false);

    const std::map<QString, QImage> images = project.images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.at("wood_albedo_basecolor").pixelColor(1, 1), QColor(120, 80, 40));
    const std::vector<Object> layers = layersOf(material);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(sourcesOf(layers[0]), (std::map<std::uint64_t, QString>{{0x1, "wood_albedo_basecolor"}}));
}

TEST_F(MaterialTexturesImportTest, TexturePathLeavingTheMeshFolderIsRefusedWithAWarning)
{
    ASSERT_TRUE(writeFile(path("secret.png"), Testing::pngBytes(filled(QImage::Format_RGB888, Qt::red))));
    ASSERT_TRUE(writeFile(path("mesh/cube.mtl"), "newmtl wood\nKd 0.8 0.6 0.4\nmap_Kd ../secret.png\n"));
    ASSERT_TRUE(writeFile(path("mesh/cube.obj"), MeshImportTesting::objText()));
    const auto scene = loadScene("mesh/cube.obj");
    const Object material = materialFor(*scene, "wood");

    importMaterialTextures(material, *scene, project, false);

    EXPECT_TRUE(project.images().empty());
    EXPECT_TRUE(layersOf(material).empty());
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(warnings()[0].startsWith("The loading of the referenced map ../secret.png failed"))
        << warnings()[0].toStdString();
}

TEST_F(MaterialTexturesImportTest, UnreadableTextureStopsTheWalkAndKeepsWhatWasRead)
{
    const auto scene = texturedTriangle(filled(QImage::Format_RGB888, QColor(1, 2, 3)), "missing.png", {});
    const Object material = materialFor(*scene);

    importMaterialTextures(material, *scene, project, false);

    EXPECT_EQ(project.images().size(), 1u);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(warnings()[0].startsWith("The loading of the referenced map ")) << warnings()[0].toStdString();
    EXPECT_EQ(layersOf(material).size(), 2u);
}

TEST_F(MaterialTexturesImportTest, OneChannelPackedImageIsSkippedWithAWarning)
{
    const auto scene = texturedTriangle(filled(QImage::Format_RGB888, QColor(1, 2, 3)), "grey.png",
                                        filled(QImage::Format_Grayscale8, QColor(60, 60, 60)));
    importMaterialTextures(materialFor(*scene), *scene, project, false);

    EXPECT_EQ(project.images().size(), 1u);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(warnings()[0].startsWith("The packed AO/Roughness/Metallic image ")) << warnings()[0].toStdString();
}

TEST_F(MaterialTexturesImportTest, MatchedTextureSetGetsTheImagesButNoLayers)
{
    const auto scene = texturedTriangle();
    const Object material = materialFor(*scene);

    importMaterialTextures(material, *scene, project, true);

    EXPECT_EQ(project.images().size(), 4u);
    EXPECT_TRUE(layersOf(material).empty());
}

TEST_F(MaterialTexturesImportTest, MaterialOfAnotherSceneIsLeftAlone)
{
    ASSERT_TRUE(writeFile(path("mesh/textures/wood_albedo.png"), Testing::pngBytes(filled(QImage::Format_RGB888, Qt::gray))));
    ASSERT_TRUE(writeFile(path("mesh/cube.mtl"), MeshImportTesting::mtlText()));
    ASSERT_TRUE(writeFile(path("mesh/cube.obj"), MeshImportTesting::objText()));
    const auto scene = loadScene("mesh/cube.obj");
    const Object stranger = createMaterial(&context, 12345, QStringLiteral("wood"), 11, 11, false);

    importMaterialTextures(stranger, *scene, project, false);

    EXPECT_TRUE(project.images().empty());
    EXPECT_TRUE(layersOf(stranger).empty());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(MaterialTexturesImportTest, ImagesJoinTheOpenProjectOncePerVersion)
{
    const auto scene = texturedTriangle();
    const Object material = materialFor(*scene);
    KxPaintProject paintProject(KxPaintProject::NewInMemory{}, QStringLiteral("texture_import"), nullptr);

    importMaterialTextures(material, *scene, paintProject, false);
    importMaterialTextures(material, *scene, paintProject, true);

    const auto inProject = [&paintProject](const QString& name) {
        return ResourcesManager_::instance().findResources(
            paintProject.resourceContext(), name, {},
            ResourcesManager_::RequireName | ResourcesManager_::RequireContext);
    };
    for (const char* name : {"base_basecolor", "base_opacity", "packed_roughness", "packed_metallic"}) {
        const QList<AbstractResource*> kept = inProject(QString::fromLatin1(name));
        ASSERT_EQ(kept.size(), 1) << name;
        EXPECT_EQ(kept.front()->context(), paintProject.resourceContext());
    }
    const QString sourceUrl = QString::fromStdString(std::string(
        layerActions(layersOf(material).at(0)).at(0).getObjectAt("sources", 0).getObject("bitmap")
            .getPrimitive("urlToBitmapRes").asString()));
    EXPECT_EQ(sourceUrl, QString::fromStdString(FileUrl::fromResource(*inProject("base_basecolor").front()).toStdString()));
}

// A scene with one material carrying `uid`, its factors, and a base colour
// texture "*0" of 2 x 2 uncompressed texels (blue, green, red, alpha).
std::unique_ptr<aiScene> sceneWithTexels(std::uint64_t uid, bool withTexture)
{
    auto scene = std::make_unique<aiScene>();
    auto* material = new aiMaterial;
    material->AddBinaryProperty(&uid, sizeof(uid), "$mat.uid", 0, 0, aiPTI_Buffer);
    const aiColor4D baseColor(1.0f, 0.5f, 0.25f, 1.0f);
    material->AddProperty(&baseColor, 1, AI_MATKEY_BASE_COLOR);
    if (withTexture) {
        const aiString reference("*0");
        material->AddProperty(&reference, AI_MATKEY_TEXTURE(aiTextureType_BASE_COLOR, 0));
        auto* texture = new aiTexture;
        texture->mWidth = 2;
        texture->mHeight = 2;
        texture->pcData = new aiTexel[4];
        for (unsigned i = 0; i < 4; ++i)
            texture->pcData[i] = aiTexel{30, 20, 10, 64};
        scene->mNumTextures = 1;
        scene->mTextures = new aiTexture*[1]{texture};
    }
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{material};
    return scene;
}

TEST_F(MaterialTexturesImportTest, UncompressedEmbeddedTexelsGiveBaseColourAndOpacity)
{
    const Object material = createMaterial(&context, 77, QStringLiteral("painted"), 11, 11, false);
    const auto scene = sceneWithTexels(77, true);

    importMaterialTextures(material, *scene, url("mesh/prop.glb"), project, false);

    const std::map<QString, QImage> images = project.images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images.at("prop_painted_basecolor").pixelColor(1, 1), QColor(10, 20, 30, 64));
    EXPECT_EQ(qGray(pixel(images.at("prop_painted_opacity"))), 64);
    const std::vector<Object> layers = layersOf(material);
    ASSERT_EQ(layers.size(), 2u);
    // The base colour factor covers base colour and opacity.
    const std::uint64_t mask =
        layers[1].getStructArray("perChannelBlending").at(0).getPrimitive("channelTypes").asInteger64();
    EXPECT_EQ(mask, 0x9u);
}

TEST_F(MaterialTexturesImportTest, FactorsWithoutTexturesMakeNoLayer)
{
    const Object material = createMaterial(&context, 78, QStringLiteral("painted"), 11, 11, false);
    const auto scene = sceneWithTexels(78, false);

    importMaterialTextures(material, *scene, url("mesh/prop.glb"), project, false);

    EXPECT_TRUE(project.images().empty());
    EXPECT_TRUE(layersOf(material).empty());
}

} // namespace
} // namespace Zdk
