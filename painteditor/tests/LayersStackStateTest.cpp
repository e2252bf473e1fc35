// The layer-stack state document on its own: one state per stack, the clean
// state by content, stored entries of older and unreadable forms, and the
// request for the state on screen before a save.
#include "DocumentTestSupport.h"

#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "painteditor/src/layersstackstatedocument/LayersStackStateDocument.h"
#include "paintdata/archive/FileSystemArchive.h"

#include <QDir>

namespace Zdk {
namespace {

using namespace Testing;

DynamicValue storedStates(std::initializer_list<DynamicValue> states)
{
    DynamicValue root;
    root.setTypeName("DataStackStates");
    root.member("states") = DynamicValue::newArray();
    for (const DynamicValue& state : states)
        root.member("states").append(state);
    return root;
}

DynamicValue legacyState(std::uint64_t materialUid, std::optional<std::uint64_t> editionTargetUid)
{
    DynamicValue state;
    state.setTypeName("DataStackState");
    state.member("materialUid") = Primitive(materialUid);
    if (editionTargetUid)
        state.member("editionTargetUid") = Primitive(*editionTargetUid);
    state.member("layersState") = DynamicValue::newArray();
    return state;
}

class LayersStackState : public DocumentTest {
protected:
    void TearDown() override
    {
        document.reset();
        core.reset();
        DocumentTest::TearDown();
    }

    QString folder() const { return dir.filePath(QStringLiteral("unpacked")); }

    // A project stored in a folder whose state entry holds `entry`, opened with its document.
    void openProjectWithEntry(const QByteArray& entry)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(core->newProject());
        ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
        ASSERT_TRUE(core->saveProjectToArchive(
            std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(folder() + "/"), ArchiveAccessMode::ReadWrite)));
        ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
        {
            FileSystemArchive archive(QUrl::fromLocalFile(folder() + "/"), ArchiveAccessMode::ReadWrite);
            ASSERT_TRUE(writeEntry(&archive, LayersStackStateDocument::entry, entry));
        }
        ASSERT_TRUE(core->openProject(folder()));
        document = std::make_unique<LayersStackStateDocument>(core->project());
    }

    Object root() const { return document->dataContext()->root(); }

    std::unique_ptr<LayersStackStateDocument> document;
};

TEST_F(LayersStackState, OneStatePerStackAndCleanByContent)
{
    ASSERT_TRUE(core->newProject());
    document = std::make_unique<LayersStackStateDocument>(core->project());
    EXPECT_EQ(root().arraySize("states"), 0);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);
    EXPECT_TRUE(qobject_cast<IProjectDocument*>(document.get()) != nullptr);

    DataContext stacks;
    Object stack = stacks.createObject("DataMaterialStack");
    const Object state = document->stackState(stack);
    EXPECT_EQ(document->stackState(stack), state);
    EXPECT_EQ(state.getPrimitive("stackUid").asInteger64(), stack.uid());
    EXPECT_EQ(state.getPrimitive("editionTargetUid").asInteger64(), 0u);
    EXPECT_EQ(document->stackState(Object()).getPrimitive("stackUid").asInteger64(), 0u);
    EXPECT_EQ(document->stackState(Object()), document->stackState(Object()));
    EXPECT_EQ(root().arraySize("states"), 2);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Modified);
}

TEST_F(LayersStackState, SaveAsksForTheStateOnScreenAndStaysModifiedUntilRelocated)
{
    ASSERT_TRUE(core->newProject());
    document = std::make_unique<LayersStackStateDocument>(core->project());
    QObject::connect(document.get(), &LayersStackStateDocument::requestedStateUptoDate, [this] {
        document->stackState(Object()).setPrimitive("editionTargetUid", Primitive(std::uint64_t(99)));
    });
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    FileSystemArchive target(QUrl::fromLocalFile(saved + "/"), ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
    FileSystemArchive empty(QUrl::fromLocalFile(dir.filePath(QStringLiteral("empty")) + "/"), ArchiveAccessMode::ReadWrite);
    document->save(nullptr, &target);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Modified);
    EXPECT_THROW(document->relocate(&empty), relocate_document_error);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Modified);
    document->relocate(&target);
    EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);

    // What the receiver wrote during the save is in the entry.
    document.reset();
    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    QDir(folder()).removeRecursively();
    openProjectWithEntry(readEntry(&target, LayersStackStateDocument::entry));
    ASSERT_EQ(root().arraySize("states"), 1);
    EXPECT_EQ(root().getObjectAt("states", 0).getPrimitive("editionTargetUid").asInteger64(), 99u);
}

TEST_F(LayersStackState, OlderEntriesAreKeyedByStackAfterLoading)
{
    struct Case {
        std::uint32_t version;
        std::optional<std::uint64_t> editionTargetUid;
        std::uint64_t expectedTarget;
    };
    for (const Case& c : {Case{0, std::nullopt, 0}, Case{1, 17, 17}}) {
        SCOPED_TRACE(c.version);
        openProjectWithEntry(storedDocument(storedStates({legacyState(42, c.editionTargetUid)}), c.version));
        ASSERT_EQ(root().arraySize("states"), 1);
        const Object state = root().getObjectAt("states", 0);
        EXPECT_EQ(state.getPrimitive("stackUid").asInteger64(), 42u);
        EXPECT_EQ(state.getPrimitive("editionTargetUid").asInteger64(), c.expectedTarget);
        EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);
        document.reset();
        ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
        ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
        QDir(folder()).removeRecursively();
    }
}

TEST_F(LayersStackState, UnreadableEntriesAreLoggedAndStartEmpty)
{
    struct Case {
        QByteArray entry;
        QString logged;
    };
    const Case cases[] = {
        {"not a state document", QStringLiteral("Invalid binary data")},
        {storedDocument(storedStates({}), 3), QStringLiteral("is more recent than the runtime version")},
    };
    for (const Case& c : cases) {
        log.clear();
        openProjectWithEntry(c.entry);
        EXPECT_TRUE(logged(AppLog::Error, c.logged)) << c.logged.toStdString();
        ASSERT_TRUE(root().isValid());
        EXPECT_EQ(root().arraySize("states"), 0);
        EXPECT_EQ(document->state().value, IProjectDocument::State::Unchanged);
        document.reset();
        ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
        ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
        QDir(folder()).removeRecursively();
    }
}

} // namespace
} // namespace Zdk
