// The paint editor on a core application: the documents it makes for each
// project, how it ties scene materials to texture sets, and its main widget.
#include "painteditor/src/editor/PaintEditor.h"

#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "meshimport/tests/MeshFixtures.h"
#include "painteditor/seams/DocumentReaders.h"
#include "painteditor/src/editor/DocumentEditor.h"
#include "painteditor/src/paintdocument/PaintDocument.h"
#include "painteditor/tests/DocumentTestSupport.h"
#include "paintdata/Primitive.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "resources/scene/ResourceScene.h"
#include "resources/scene/SceneMetaDataKeys.h"

#include <QDataStream>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>

namespace Zdk {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class PaintEditorTest : public Testing::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(files.registerArchive());
        undoStacks.registerStack = [this](QUndoStack* stack, DataContext* context, const QString& name, int modes,
                                          std::function<bool(const Object&)>) {
            registered[stack] = {context, name, modes};
        };
        undoStacks.unregisterStack = [this](QUndoStack* stack) { registered.erase(stack); };
    }
    void TearDown() override
    {
        closeProject();
        DocumentTest::TearDown();
    }

    void closeProject()
    {
        if (core->state() == KxCoreApplication_::PROJECT_LOADED)
            core->doAction(KxCoreApplication_::LOCK_PROJECT);
        if (core->state() == KxCoreApplication_::PROJECT_LOCKED)
            core->doAction(KxCoreApplication_::CLOSE_PROJECT);
    }

    // A loaded one-triangle glTF whose material "painted" has base colour and metallic-roughness images.
    std::unique_ptr<ResourceScene> gltfScene()
    {
        EXPECT_TRUE(writeFile(path("triangle.bin"), MeshImportTesting::triangleBuffer()));
        EXPECT_TRUE(writeFile(path("base.png"), Testing::pngBytes(QColor(200, 100, 50))));
        EXPECT_TRUE(writeFile(path("packed.png"), Testing::pngBytes(QColor(0, 77, 203))));
        EXPECT_TRUE(writeFile(path("triangle.gltf"), MeshImportTesting::gltfText("triangle.bin", "base.png", "packed.png")));
        const QUrl url = QUrl::fromLocalFile(path("triangle.gltf"));
        auto scene = std::make_unique<ResourceScene>(QStringLiteral("imported_scene"), url, nullptr);
        scene->setImportSettings(ResourceScene::Normalize, 0, {});
        scene->setMetaData(SceneMetaData::kOriginUrl, url);
        scene->setMetaData(SceneMetaData::kImportTextures, true);
        EXPECT_TRUE(scene->initialize());
        scene->load();
        EXPECT_TRUE(scene->loadResult(nullptr));
        return scene;
    }

    static std::vector<Object> materialsOf(const PaintEditor& editor)
    {
        std::vector<Object> materials;
        const Object root = editor.document()->documentObject();
        for (int i = 0; i < root.arraySize("materials"); ++i)
            materials.push_back(root.getObjectAt("materials", i));
        return materials;
    }

    static int layerCount(const Object& material)
    {
        return materialFirstStack(material).getObject("stack").arraySize("items");
    }

    struct Registration {
        DataContext* context;
        QString name;
        int modes;
    };
    FileSystemArchive files{QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite};
    PaintEditor::UndoStacks undoStacks;
    std::map<QUndoStack*, Registration> registered;
};

TEST_F(PaintEditorTest, OpenedProjectGetsItsDocumentsAndClosingDropsThem)
{
    PaintEditor editor(nullptr, nullptr, undoStacks);
    ASSERT_TRUE(core->newProject());
    ASSERT_NE(editor.document(), nullptr);
    EXPECT_TRUE(editor.document()->documentObject().isValid());
    EXPECT_EQ(KxAppState_::instance()->document(), editor.document()->documentObject());
    ASSERT_EQ(registered.count(editor.document()->undoStack()), 1u);
    const Registration& registration = registered.at(editor.document()->undoStack());
    EXPECT_EQ(registration.context, editor.document()->dataContext());
    EXPECT_EQ(registration.name, QStringLiteral("Painting Mode"));
    EXPECT_EQ(registration.modes, 1);
    EXPECT_NE(editor.documentEditor()->stateDocument(), nullptr);

    closeProject();
    EXPECT_FALSE(KxAppState_::instance()->hasDocument());
    EXPECT_EQ(editor.document(), nullptr);
    EXPECT_EQ(editor.documentEditor()->stateDocument(), nullptr);
    EXPECT_TRUE(registered.empty());
}

TEST_F(PaintEditorTest, SceneMaterialGetsOneTextureSetMatchedLaterByUidOrName)
{
    PaintEditor editor(nullptr, nullptr, undoStacks);
    ASSERT_TRUE(core->newProject());
    const auto scene = gltfScene();

    editor.onSceneLoaded(scene.get());
    std::vector<Object> materials = materialsOf(editor);
    ASSERT_EQ(materials.size(), 1u);
    const Object material = materials[0];
    EXPECT_EQ(std::string(material.getPrimitive("sceneMaterialName").asString()), "painted");
    const std::uint64_t uid = material.getPrimitive("sceneMaterialUID").asInteger64();
    EXPECT_NE(uid, 0u);
    EXPECT_EQ(layerCount(material), 2) << "the imported textures and the factors";
    EXPECT_EQ(editor.document()->state().value, int(IProjectDocument::State::Modified));

    // Loaded again, the scene matches its texture set by uid and adds no layers.
    editor.onSceneLoaded(scene.get());
    materials = materialsOf(editor);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(layerCount(materials[0]), 2);

    // A texture set tied to another uid is still found by its scene material's name, and follows the new uid.
    material.setPrimitive("sceneMaterialUID", Primitive(std::uint64_t(uid + 1000)));
    editor.onSceneLoaded(scene.get());
    materials = materialsOf(editor);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].getPrimitive("sceneMaterialUID").asInteger64(), uid);
    EXPECT_EQ(layerCount(materials[0]), 2);
}

TEST_F(PaintEditorTest, MainWidgetIsTheCentralWidgetAndKeepsTheEditorsStates)
{
    QMainWindow window;
    PaintEditor editor(nullptr, &window, undoStacks);
    ASSERT_EQ(window.centralWidget(), editor.mainWidget());
    EXPECT_EQ(window.centralWidget()->objectName(), QStringLiteral("MainWidget"));

    QMap<QString, QByteArray> stored;
    stored.insert(QStringLiteral("layoutManager"), QByteArrayLiteral("viewers"));
    QByteArray state;
    {
        QDataStream out(&state, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_13);
        out << stored;
    }
    editor.mainWidget()->setZdkState(state);

    QMap<QString, QByteArray> saved;
    QDataStream in(editor.mainWidget()->zdkState());
    in.setVersion(QDataStream::Qt_5_13);
    in >> saved;
    EXPECT_EQ(saved.keys(), (QList<QString>{QStringLiteral("centralSplitter"), QStringLiteral("layoutManager")}));
    EXPECT_EQ(saved.value(QStringLiteral("layoutManager")), QByteArrayLiteral("viewers"));
    EXPECT_FALSE(saved.value(QStringLiteral("centralSplitter")).isEmpty());

    editor.onUiModeChanged(2);
    EXPECT_EQ(editor.toolBar()->uiMode(), 2);
}

} // namespace
} // namespace Zdk
