// Projects made from a mesh with textures, with the mesh import and the paint
// editor on the core application: the paint document gets a texture set per
// scene material filled from the mesh's textures, and keeps it through a
// save, a close and a reopen.
#include "colormanagement/ColorManagementWorkflow.h"
#include "colormanagement/WorkflowDefaults.h"
#include "app/meshimport/MeshImport.h"
#include "app/tests/EventLoopWait.h"
#include "app/tests/MeshImportFixture.h"
#include "kxapplicationstate/scene/SceneDoc.h"
#include "meshimport/AiSceneMaterialTable.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectEditionState.h"
#include "meshimport/tests/MeshFixtures.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "painteditor/seams/DocumentReaders.h"
#include "painteditor/src/editor/PaintEditor.h"
#include "painteditor/src/paintdocument/PaintDocument.h"
#include "paintdata/Primitive.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/resource/ResourceOrphanage.h"
#include "resources/TypedResourceLookup.h"
#include "resources/image/ResourceImage.h"
#include "resources/scene/ResourceScene.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QImage>
#include <QReadLocker>
#include <QWriteLocker>

#include <assimp/material.h>
#include <assimp/scene.h>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Zdk;

namespace {

// What a texture set holds, as compared across a save and a reopen.
struct TextureSet {
    std::uint64_t sceneUid;
    std::string sceneName;
    std::vector<std::string> layers;
    bool operator==(const TextureSet&) const = default;
};

void PrintTo(const TextureSet& set, std::ostream* out)
{
    *out << set.sceneName << " #" << set.sceneUid << " (" << set.layers.size() << " layers)";
}

class PaintEditorProjectTest : public Testing::MeshImportFixture {
protected:
    void SetUp() override
    {
        MeshImportFixture::SetUp();
        PaintEditor::UndoStacks undoStacks;
        undoStacks.registerStack = [this](QUndoStack* stack, DataContext*, const QString&, int,
                                          std::function<bool(const Object&)>) { history_ = stack; };
        undoStacks.unregisterStack = [this](QUndoStack* stack) {
            if (history_ == stack)
                history_ = nullptr;
        };
        editor_ = std::make_unique<PaintEditor>(&world_, nullptr, std::move(undoStacks));
        QObject::connect(meshImport_.get(), &MeshImport::sceneLoaded, editor_.get(), &PaintEditor::onSceneLoaded);
        // After the editor's: counts scenes whose materials the editor has seen.
        QObject::connect(meshImport_.get(), &MeshImport::sceneLoaded, [this] { ++scenesLoaded_; });
        KxAppState_::instance()->setUndoStackProvider(
            [this](const Object& object) { return object.isValid() && history_ != nullptr &&
                                                  editor_->document() != nullptr &&
                                                  object.context() == editor_->document()->dataContext()
                                                  ? history_ : nullptr; });
    }

    void TearDown() override
    {
        closeProject();
        KxAppState_::instance()->setUndoStackProvider(nullptr);
        editor_.reset();
        MeshImportFixture::TearDown();
    }

    void writeGltf()
    {
        ASSERT_TRUE(writeFile(QStringLiteral("mesh/triangle.bin"), MeshImportTesting::triangleBuffer()));
        ASSERT_TRUE(writeFile(QStringLiteral("mesh/base.png"), Testing::pngBytes(QColor(200, 100, 50))));
        ASSERT_TRUE(writeFile(QStringLiteral("mesh/packed.png"), Testing::pngBytes(QColor(0, 77, 203))));
        ASSERT_TRUE(writeFile(QStringLiteral("mesh/triangle.gltf"),
                              MeshImportTesting::gltfText("triangle.bin", "base.png", "packed.png")));
    }

    // Creates a project on the mesh and waits until the editor has seen its scene.
    void newProjectOn(const QString& relative)
    {
        const int before = scenesLoaded_;
        ASSERT_TRUE(newProjectFrom(relative));
        ASSERT_TRUE(Testing::waitFor([&] { return scenesLoaded_ > before; }));
    }

    std::vector<TextureSet> textureSets() const
    {
        std::vector<TextureSet> sets;
        const Object root = editor_->document()->documentObject();
        for (int i = 0; i < root.arraySize("materials"); ++i) {
            const Object material = root.getObjectAt("materials", i);
            TextureSet set{material.getPrimitive("sceneMaterialUID").asInteger64(),
                           std::string(material.getPrimitive("sceneMaterialName").asString()), {}};
            const Object layers = materialFirstStack(material).getObject("stack");
            for (int l = 0; l < layers.arraySize("items"); ++l)
                set.layers.emplace_back(layers.getObjectAt("items", l).getPrimitive("label").asString());
            sets.push_back(std::move(set));
        }
        return sets;
    }

    // The scene's materials, as (uid, name).
    std::vector<std::pair<std::uint64_t, std::string>> sceneMaterials() const
    {
        std::vector<std::pair<std::uint64_t, std::string>> materials;
        ResourceScene* scene = meshImport_->sceneDocument()->scene();
        QReadLocker lock(scene->contentLock());
        const aiScene* imported = scene->scene();
        for (unsigned i = 0; imported != nullptr && i < imported->mNumMaterials; ++i) {
            std::uint64_t uid = 0;
            readMaterialUid(*imported->mMaterials[i], uid);
            materials.emplace_back(uid, imported->mMaterials[i]->GetName().C_Str());
        }
        return materials;
    }

    // The project's image of that name, decoded; null when there is none.
    QImage projectImage(const QString& name) const
    {
        const QList<AbstractResource*> found = ResourcesManager_::instance().findResources(
            core_->project()->resourceContext(), name, {}, 0);
        for (AbstractResource* resource : found) {
            if (auto* image = qobject_cast<ResourceImage*>(resource); image != nullptr && image->name() == name) {
                QWriteLocker lock(image->contentLock());
                image->load();
                return image->image();
            }
        }
        return {};
    }

    // Every resource URL the paint document holds, by the members that hold them.
    static void collectUrls(const Object& object, QStringList& urls)
    {
        if (object.isNull())
            return;
        for (const auto& [name, member] : object.memberTypes()) {
            switch (member.kind()) {
            case DataType_ByteArray:
                if (member.hasFlags(FieldFlag_ResourceUrl))
                    urls.append(QString::fromStdString(object.getPrimitive(name).asString()));
                break;
            case DataType_Pointer:
                collectUrls(object.getObject(name), urls);
                break;
            case DataType_PointerArray:
                for (int i = 0; i < object.arraySize(name); ++i)
                    collectUrls(object.getObjectAt(name, i), urls);
                break;
            default:
                break;
            }
        }
    }

    std::unique_ptr<PaintEditor> editor_;
    QUndoStack* history_ = nullptr;
    int scenesLoaded_ = 0;
};

TEST_F(PaintEditorProjectTest, GltfProjectGetsItsTexturesAndKeepsThemThroughSaveAndReopen)
{
    writeGltf();
    newProjectOn(QStringLiteral("mesh/triangle.gltf"));

    ASSERT_NE(editor_->document(), nullptr);
    const Object document = editor_->document()->documentObject();
    EXPECT_EQ(KxAppState_::instance()->document(), document);
    EXPECT_EQ(KxAppState_::instance()->undoStackFor(document), editor_->document()->undoStack());
    EXPECT_TRUE(isProjectInEditionState(core_->project())) << "editable once its texture sets are made";

    const auto scene = sceneMaterials();
    ASSERT_EQ(scene.size(), 1u);
    const std::vector<TextureSet> created = textureSets();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].sceneUid, scene[0].first);
    EXPECT_EQ(created[0].sceneName, "painted");
    ASSERT_FALSE(created[0].layers.empty());
    EXPECT_EQ(created[0].layers[0], "Imported textures");
    EXPECT_EQ(projectImage(QStringLiteral("base_basecolor")).pixelColor(1, 1), QColor(200, 100, 50));
    EXPECT_EQ(qGray(projectImage(QStringLiteral("packed_roughness")).pixel(1, 1)), 77);
    EXPECT_EQ(qGray(projectImage(QStringLiteral("packed_metallic")).pixel(1, 1)), 203);

    const QString saved = path(QStringLiteral("textured.wmr"));
    core_->doAction(KxCoreApplication_::LOCK_PROJECT);
    ASSERT_TRUE(core_->saveProject(saved));
    closeProject();
    EXPECT_FALSE(KxAppState_::instance()->hasDocument());
    EXPECT_EQ(editor_->document(), nullptr);

    const int before = scenesLoaded_;
    ASSERT_TRUE(core_->openProject(saved));
    ASSERT_TRUE(Testing::waitFor([&] { return scenesLoaded_ > before; }));
    ASSERT_NE(editor_->document(), nullptr);
    EXPECT_EQ(KxAppState_::instance()->document(), editor_->document()->documentObject());
    EXPECT_EQ(textureSets(), created) << "matched by uid, not created again";
    EXPECT_EQ(editor_->document()->state().value, int(IProjectDocument::State::Unchanged));
}

// The workflow chosen for a new project, working colour space included, lives
// in the paint document and so comes back when the saved project is reopened.
TEST_F(PaintEditorProjectTest, ColourManagementChosenAtCreationComesBackAfterSaveAndReopen)
{
    writeGltf();
    ZubSettings zub = ColorManagementController::defaultZubSettings();
    zub.workingColorSpace = ColorManagementController::zubWorkingColorSpaces().value(1);
    zub.renderingIntent = 2;
    ProjectLoadingOptions options;
    options.mesh_url = url(QStringLiteral("mesh/triangle.gltf"));
    options.color_management = zub;
    core_->setCreationSettings(options);
    int before = scenesLoaded_;
    ASSERT_TRUE(core_->newProject());
    ASSERT_TRUE(Testing::waitFor([&] { return scenesLoaded_ > before; }));
    ASSERT_NE(editor_->document(), nullptr);
    EXPECT_EQ(ColorManagementController::workflowFromDocument(editor_->document()->documentObject()),
              ColorManagementWorkflow(zub));

    ASSERT_TRUE(saveAs(QStringLiteral("managed.wmr")));
    closeProject();
    core_->setCreationSettings({});
    before = scenesLoaded_;
    ASSERT_TRUE(core_->openProject(path(QStringLiteral("managed.wmr"))));
    ASSERT_TRUE(Testing::waitFor([&] { return scenesLoaded_ > before; }));
    ASSERT_NE(editor_->document(), nullptr);
    EXPECT_EQ(ColorManagementController::workflowFromDocument(editor_->document()->documentObject()),
              ColorManagementWorkflow(zub));
}

// Saved with a library resource, the project opens in a process of its own
// (this very test, told so by its environment) where every resource URL of
// the paint document resolves.
TEST_F(PaintEditorProjectTest, ResourcesTravelWithTheProjectIntoAFreshProcess)
{
    const QString reopen = qEnvironmentVariable("ATELION_REOPEN_PROJECT");
    if (!reopen.isEmpty()) {
        // In the child: no library is registered here.
        const int before = scenesLoaded_;
        ASSERT_TRUE(core_->openProject(reopen));
        ASSERT_TRUE(Testing::waitFor([&] { return scenesLoaded_ > before; }));
        QStringList urls;
        collectUrls(editor_->document()->documentObject(), urls);
        urls.removeAll(QString());
        ASSERT_GE(urls.size(), 4) << "three imported channels and the library's normal map";
        ResourceContext* project = core_->project()->resourceContext();
        for (const QString& url : urls) {

            ResourceImage* image = findResourceByUrl<ResourceImage>(FileUrl(url, project), 1);
            ASSERT_NE(image, nullptr) << url.toStdString();
            QWriteLocker lock(image->contentLock());
            image->load();
            EXPECT_FALSE(image->image().isNull()) << url.toStdString();
            if (url.contains(QStringLiteral("library_normal")))
                EXPECT_EQ(image->context(), ResourceOrphanage::instance()->context())
                    << "a resource no library has is restored from the project into the orphanage";
            else
                EXPECT_EQ(image->context(), project);
        }
        std::printf("child: %lld urls resolved\n", static_cast<long long>(urls.size()));
        return;
    }

    // A library image outside the project, named by the document as a normal map.
    ASSERT_TRUE(writeFile(QStringLiteral("library/normal.png"), Testing::pngBytes(QColor(128, 128, 255))));
    FileSystemArchive library(QUrl::fromLocalFile(path(QStringLiteral("library"))), ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(library.registerArchive());
    ResourceContext* shelf = ResourcesManager_::instance().createContext(QStringLiteral("shelf"), &library, 0, nullptr);
    Owner<ResourceImage> normal = ResourceImage::fromFile(path(QStringLiteral("library/normal.png")), shelf);
    ASSERT_TRUE(normal);
    normal->rename(QStringLiteral("library_normal.png"));

    writeGltf();
    newProjectOn(QStringLiteral("mesh/triangle.gltf"));
    const Object material = editor_->document()->documentObject().getObjectAt("materials", 0);
    Object bitmap = editor_->document()->dataContext()->createObject("DataBitmap");
    bitmap.setPrimitive("urlToBitmapRes", Primitive(FileUrl::fromResource(normal.get()).toStdString()));
    material.setObject("normalMapBitmap", bitmap);
    const QString saved = path(QStringLiteral("travel.wmr"));
    core_->doAction(KxCoreApplication_::LOCK_PROJECT);
    ASSERT_TRUE(core_->saveProject(saved));
    closeProject();
    ResourcesManager_::instance().destroyContext(shelf);

    // Each stored entry, as another tool reads it out of the file, is the
    // content its version names.
    const QString h5dump = QStandardPaths::findExecutable(QStringLiteral("h5dump"));
    ASSERT_FALSE(h5dump.isEmpty()) << "h5dump checks the stored entries";
    QProcess listing;
    listing.start(h5dump, {QStringLiteral("-H"), QStringLiteral("-g"), QStringLiteral("/resources"), saved});
    ASSERT_TRUE(listing.waitForFinished(60000));
    const QString header = QString::fromUtf8(listing.readAllStandardOutput());
    QStringList versions;
    static const QRegularExpression dataset(QStringLiteral("DATASET \"([0-9a-f]{40}\\.image)\""));
    for (auto match = dataset.globalMatch(header); match.hasNext();)
        versions.append(match.next().captured(1));
    ASSERT_GE(versions.size(), 4) << header.toStdString();
    for (const QString& version : versions) {
        const QString out = path(QStringLiteral("entry.bin"));
        QFile::remove(out);
        QProcess dump;
        dump.start(h5dump, {QStringLiteral("-d"), QStringLiteral("/resources/") + version, QStringLiteral("-b"),
                            QStringLiteral("LE"), QStringLiteral("-o"), out, saved});
        ASSERT_TRUE(dump.waitForFinished(60000));
        QFile entry(out);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << version.toStdString();
        EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(entry.readAll(), QCryptographicHash::Sha1).toHex()),
                  version.section(QLatin1Char('.'), 0, 0));
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ATELION_REOPEN_PROJECT"), saved);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PaintEditorProjectTest.ResourcesTravelWithTheProjectIntoAFreshProcess")});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("urls resolved"))) << output.toStdString();
}

TEST_F(PaintEditorProjectTest, ObjWithTexturedMtlGivesTheBaseColour)
{
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/textures/wood_albedo.png"),
                          Testing::pngBytes(QColor(120, 80, 40))));
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/cube.mtl"), MeshImportTesting::mtlText()));
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/cube.obj"), MeshImportTesting::objText()));
    newProjectOn(QStringLiteral("mesh/cube.obj"));

    const std::vector<TextureSet> sets = textureSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].sceneName, "wood");
    ASSERT_FALSE(sets[0].layers.empty());
    EXPECT_EQ(sets[0].layers[0], "Imported textures");
    EXPECT_EQ(projectImage(QStringLiteral("wood_albedo_basecolor")).pixelColor(1, 1), QColor(120, 80, 40));
}

TEST_F(PaintEditorProjectTest, ReimportedMeshAddsTextureSetsForItsNewMaterialsOnly)
{
    writeGltf();
    newProjectOn(QStringLiteral("mesh/triangle.gltf"));
    const std::vector<TextureSet> before = textureSets();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/textures/wood_albedo.png"),
                          Testing::pngBytes(QColor(120, 80, 40))));
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/cube.mtl"), MeshImportTesting::mtlText()));
    ASSERT_TRUE(writeFile(QStringLiteral("mesh/cube.obj"), MeshImportTesting::objText()));

    const int loaded = scenesLoaded_;
    ASSERT_TRUE(meshImport_->startImport(QUrl::fromLocalFile(path(QStringLiteral("mesh/cube.obj"))), std::nullopt,
                                         false, false, false));
    ASSERT_TRUE(Testing::waitFor([&] { return scenesLoaded_ > loaded; }));

    const std::vector<TextureSet> after = textureSets();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]) << "a material the new mesh lacks keeps its texture set";
    EXPECT_EQ(after[1].sceneName, "wood");
    EXPECT_EQ(after[1].sceneUid, sceneMaterials().at(0).first);
    ASSERT_FALSE(after[1].layers.empty());
    EXPECT_EQ(after[1].layers[0], "Imported textures");
}

} // namespace
