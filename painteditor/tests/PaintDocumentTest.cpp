// The paint document and the layer-stack state document inside a real
// project: saved fully and incrementally into a project file or a folder and
// reopened equal; damaged and older paint data on opening.
#include "DocumentTestSupport.h"

#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "painteditor/src/layersstackstatedocument/LayersStackStateDocument.h"
#include "painteditor/src/paintdocument/MaterialFactory.h"
#include "painteditor/src/paintdocument/PaintDocument.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/serializer/PaintDataSchemaV0.h"
#include "paintdata/serializer/PaintDataSerializer.h"

#include <QDir>
#include <QFile>

namespace Zdk {
namespace {

using namespace Testing;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DynamicValue v0(const char* typeName)
{
    DynamicValue node = paintDataSchemaV0().at(typeName);
    node.setTypeName(typeName);
    return node;
}

// A paint document as the first release stored it: one texture set with its
// channels and a fill layer directly in the document.
DynamicValue versionZeroDocument()
{
    DynamicValue fill = v0("DataActionFill");
    DynamicValue actions = v0("DataStackActions");
    actions.member("items").append(fill);
    DynamicValue layer = v0("DataLayerColor");
    layer.member("actions") = actions;
    DynamicValue layers = v0("DataStackLayers");
    layers.member("items").append(layer);

    DynamicValue document = v0("DataDocument");
    for (const std::uint32_t type : {0x1u, 0x400000u}) {
        DynamicValue channel = v0("DataChannel");
        channel.member("type") = PaintData::EnumBase{type};
        document.member("channels").append(channel);
    }
    document.member("resolutionLog2") = PaintData::Int2{11, 11};
    document.member("stack") = layers;
    return document;
}

struct Snapshot {
    std::uint64_t document = 0;
    std::uint64_t defaultMaterial = 0;
    std::uint64_t stackStates = 0;
    bool operator==(const Snapshot&) const = default;
};

class ProjectDocuments : public DocumentTest {
protected:
    void TearDown() override
    {
        states.reset();
        paint.reset();
        core.reset();
        DocumentTest::TearDown();
    }

    void openDocuments()
    {
        paint = std::make_unique<PaintDocument>(core->project());
        states = std::make_unique<LayersStackStateDocument>(core->project());
    }

    void closeProject()
    {
        states.reset();
        paint.reset();
        if (core->state() == KxCoreApplication_::PROJECT_LOADED) {
            ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
        }
        ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    }

    // Adds a texture set with one layer as an undoable edit, and the panel
    // state of its stack: the layer edited, its mask selected.
    void paintTextureSet(const QString& name)
    {
        DataContext* context = paint->dataContext();
        Object material = createMaterial(context, 7, name, 11, 11, false);
        Object layer = context->createObject("DataLayerColor");
        Object stack = material.getObjectAt("stacks", 0);
        stack.getObject("stack").appendObject("items", layer);
        const Object root = paint->documentObject();
        paint->undoStack()->push(new EditCommand([root, material] { root.appendObject("materials", material); }));

        Object state = states->stackState(stack);
        state.setPrimitive("editionTargetUid", Primitive(layer.uid()));
        Struct layerState = states->dataContext()->createStruct("DataLayerState");
        layerState.setPrimitive("layerUid", Primitive(layer.uid()));
        layerState.setPrimitive("maskSelected", Primitive(true));
        state.appendStruct("layersState", layerState);
    }

    Object textureSet(const QString& name) const
    {
        const auto [begin, end] = paint->documentObject().objectArray("materials");
        for (auto it = begin; it != end; ++it)
            if (QString::fromStdString(it->getPrimitive("sceneMaterialName").asString()) == name)
                return *it;
        return {};
    }

    // The reopened state documents lead back to the layer edited in that texture set, mask selected.
    void expectPanelStateRestored(const QString& name)
    {
        const Object material = textureSet(name);
        ASSERT_TRUE(material.isValid()) << name.toStdString();
        const Object stack = material.getObjectAt("stacks", 0);
        const int statesBefore = states->dataContext()->root().arraySize("states");
        const Object state = states->stackState(stack);
        EXPECT_EQ(states->dataContext()->root().arraySize("states"), statesBefore) << "the stored state was not found";
        const Object edited = stack.getObject("stack").getObjectAt("items", 0);
        ASSERT_TRUE(edited.isValid());
        EXPECT_EQ(state.getPrimitive("editionTargetUid").asInteger64(), edited.uid());
        const std::vector<Struct> layers = state.getStructArray("layersState");
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].getPrimitive("layerUid").asInteger64(), edited.uid());
        EXPECT_TRUE(layers[0].getPrimitive("maskSelected").asBool());
    }

    Snapshot snapshot() const
    {
        // The default material is read as a copy with uids of its own.
        const Object material = paint->defaultMaterial();
        return {treeHash(paint->documentObject()), material.isNull() ? 0 : hashObject(material, {QStringLiteral("/uid$")}),
                treeHash(states->dataContext()->root())};
    }

    // A new project holding one painted texture set, saved to robot.wmr and open.
    void createSavedProject()
    {
        ASSERT_TRUE(core->newProject());
        openDocuments();
        paintTextureSet(QStringLiteral("wood"));
        ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
        ASSERT_TRUE(core->saveProject(path()));
    }

    void replacePaintEntry(const QByteArray& bytes)
    {
        closeProject();
        std::unique_ptr<AbstractArchive> archive = createWritableProjectArchive(path());
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(archive.get(), PaintDocument::documentEntry, bytes));
    }

    void reopen()
    {
        ASSERT_TRUE(core->openProject(path()));
        openDocuments();
    }

    std::unique_ptr<PaintDocument> paint;
    std::unique_ptr<LayersStackStateDocument> states;
};

TEST_F(ProjectDocuments, ProjectFileSavedFullThenIncrementallyReopensEqual)
{
    createSavedProject();
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Unchanged) << "relocation marks the document saved";
    EXPECT_EQ(states->state().value, IProjectDocument::State::Unchanged);

    paintTextureSet(QStringLiteral("metal"));
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Modified);
    ASSERT_TRUE(core->saveProject()); // in place: incremental
    const Snapshot saved = snapshot();
    closeProject();
    reopen();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(paint->loadFailed());
    EXPECT_EQ(snapshot(), saved);
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Unchanged);
    EXPECT_EQ(states->state().value, IProjectDocument::State::Unchanged);
    expectPanelStateRestored(QStringLiteral("wood"));
    expectPanelStateRestored(QStringLiteral("metal"));
}

TEST_F(ProjectDocuments, FolderArchiveSavedFullReopensEqual)
{
    ASSERT_TRUE(core->newProject());
    openDocuments();
    paintTextureSet(QStringLiteral("wood"));
    const QString folder = dir.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->saveProjectToArchive(
        std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(folder + "/"), ArchiveAccessMode::ReadWrite)));
    const Snapshot saved = snapshot();
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Unchanged);

    closeProject();
    ASSERT_TRUE(core->openProject(folder));
    openDocuments();
    EXPECT_FALSE(paint->loadFailed());
    EXPECT_EQ(snapshot(), saved);
    expectPanelStateRestored(QStringLiteral("wood"));
}

TEST_F(ProjectDocuments, DamagedPaintEntryIsReportedAndNeverSavedOver)
{
    createSavedProject();
    replacePaintEntry("not a paint document");
    const QByteArray damagedFile = fileBytes(path());
    reopen();

    EXPECT_TRUE(paint->loadFailed());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EditorMessage::Critical);
    EXPECT_EQ(messages[0].objectName, QStringLiteral("painteditor_error_message_box"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Cannot load this project: Invalid binary data"));
    EXPECT_TRUE(logged(AppLog::Error, QStringLiteral("Invalid binary data")));
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Unchanged);

    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_FALSE(core->saveProject(QString(), FULL)) << "an empty document replaced the stored one";
    EXPECT_EQ(fileBytes(path()), damagedFile) << "the previous file changed";

    // An incremental save writes the other documents and carries the stored entry over untouched.
    states->stackState(Object());
    ASSERT_TRUE(core->saveProject());
    EXPECT_EQ(readEntry(core->project()->archive(), PaintDocument::documentEntry), QByteArray("not a paint document"));
}

TEST_F(ProjectDocuments, NewerPaintDataNamesBothReleases)
{
    createSavedProject();
    std::ostringstream stream(std::ios::out | std::ios::binary);
    PaintDataSerializer::instance().binaryEncode(stream, DataValue(paint->documentObject()), 79);
    const std::string bytes = std::move(stream).str();
    replacePaintEntry(QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    reopen();

    EXPECT_TRUE(paint->loadFailed());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EditorMessage::Critical);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("This project can\u2019t be opened")));
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral(
        "Tintor version: 9.0.0 (data version: 78)\nProject version: 9.0.0 (data version: 79)")))
        << messages[0].text.toStdString();
    EXPECT_EQ(PaintDocument::releaseOfDataVersion(46), (ProjectVersion{2018, 3, 2}));
    EXPECT_FALSE(PaintDocument::releaseOfDataVersion(47));
}

TEST_F(ProjectDocuments, OldPaintDataIsUpgradedWithOneNoticeAndSavedAsCurrent)
{
    createSavedProject();
    replacePaintEntry(storedDocument(versionZeroDocument(), 0));
    reopen();

    ASSERT_FALSE(paint->loadFailed());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, EditorMessage::Information);
    EXPECT_EQ(messages[0].objectName, QStringLiteral("painteditor_old_version_message_box"));
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("You created this project with an old version of Mattra 3D Tintor.")));
    EXPECT_TRUE(logged(AppLog::Info, QStringLiteral("The project has been updated from version 0 to version 78.")));
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Modified) << "the upgrade is not saved with the next save";
    const Object material = paint->documentObject().getObjectAt("materials", 0);
    ASSERT_TRUE(material.isValid());
    EXPECT_EQ(material.getPrimitive("resolutionLog2").asInt2(), (PaintData::Int2{11, 11}));

    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->saveProject());
    const Snapshot upgraded = snapshot();
    closeProject();
    messages.clear();
    reopen();
    EXPECT_TRUE(messages.empty()) << "the saved project is still taken for an old one";
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Unchanged);
    EXPECT_EQ(snapshot(), upgraded);
}

TEST_F(ProjectDocuments, UpgradeNoticeCanBeSkipped)
{
    createSavedProject();
    replacePaintEntry(storedDocument(versionZeroDocument(), 0));
    core->creationSettings().no_old_version_warning = true;
    reopen();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(paint->state().value, IProjectDocument::State::Modified);
}

TEST_F(ProjectDocuments, NewDocumentTakesTheCreationSettings)
{
    struct Case {
        ProjectLoadingOptions options;
        int resolution;
        bool useUVTiles;
        std::uint32_t normalMapSyscoord;
    };
    ProjectLoadingOptions perTile;
    perTile.project_workflow = 2;
    perTile.default_texture_resolution = 12;
    perTile.normal_map_format = 1;
    ProjectLoadingOptions uvTiles;
    uvTiles.project_workflow = 1;
    for (const Case& c : {Case{{}, 10, false, 0}, Case{perTile, 12, true, 1}, Case{uvTiles, 10, false, 0}}) {
        core->setCreationSettings(c.options);
        ASSERT_TRUE(core->newProject());
        openDocuments();
        const Object material = paint->defaultMaterial();
        ASSERT_TRUE(material.isValid());
        EXPECT_EQ(material.getPrimitive("sceneMaterialName").asString(), "default_material");
        EXPECT_EQ(material.getPrimitive("resolutionLog2").asInt2(), (PaintData::Int2{c.resolution, c.resolution}));
        EXPECT_EQ(material.getPrimitive("useUVTiles").asBool(), c.useUVTiles);
        EXPECT_EQ(paint->documentObject().getPrimitive("normalMapSyscoord").asEnum().value, c.normalMapSyscoord);
        EXPECT_EQ(paint->state().value, IProjectDocument::State::Unchanged);
        EXPECT_EQ(states->dataContext()->root().arraySize("states"), 0);
        closeProject();
    }
}

TEST_F(ProjectDocuments, OutsideFilesStayWhereTheyAreAndAreNamedOnOpening)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("scratches.png"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not touched");
    }
    createSavedProject();
    const Object material = textureSet(QStringLiteral("wood"));
    Object bitmap = paint->dataContext()->createObject("DataBitmap");
    const std::string url = QUrl::fromLocalFile(outside).toString().toStdString();
    bitmap.setPrimitive("urlToBitmapRes", Primitive(url));
    paint->undoStack()->push(new EditCommand([material, bitmap] { material.setObject("normalMapBitmap", bitmap); }));
    ASSERT_TRUE(core->saveProject()) << "an outside file is no resource the save must store";
    closeProject();

    reopen();
    EXPECT_FALSE(paint->loadFailed());
    const Object normal = textureSet(QStringLiteral("wood")).getObject("normalMapBitmap");
    ASSERT_TRUE(normal.isValid());
    EXPECT_EQ(normal.getPrimitive("urlToBitmapRes").asString(), url) << "named where it lies, not moved into the project";
    EXPECT_TRUE(logged(AppLog::Warning, QStringLiteral("refers to files outside it, which are only read: ") + outside));
    EXPECT_EQ(fileBytes(outside), QByteArray("not touched"));
}

TEST_F(ProjectDocuments, SelectionNodesStayOffThePaintingUndoStack)
{
    ASSERT_TRUE(core->newProject());
    openDocuments();
    DataContext* context = paint->dataContext();
    Object material = createMaterial(context, 0, QStringLiteral("wood"), 10, 10, false);
    paint->documentObject().appendObject("materials", material);
    Object stack = material.getObjectAt("stacks", 0);
    Object selection = context->createObject("DataSelectionNode");
    stack.appendObject("selections", selection);
    Object inSelection = context->createObject("DataStackActions");
    selection.setObject("actions", inSelection);

    EXPECT_TRUE(PaintDocument::isUndoableObject(stack));
    EXPECT_FALSE(PaintDocument::isUndoableObject(selection));
    EXPECT_FALSE(PaintDocument::isUndoableObject(inSelection));
    EXPECT_FALSE(PaintDocument::isUndoableObject(paint->defaultMaterial())) << "outside the document tree";
    EXPECT_FALSE(PaintDocument::isUndoableObject(Object()));
}

} // namespace
} // namespace Zdk
