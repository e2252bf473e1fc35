#include "ArchiveTestSupport.h"
#include "testing/Unprivileged.h"

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/archive/QtResourceArchive.h"
#include "paintdata/archive/SubArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace Zdk {
namespace {

using namespace ArchiveTesting;

QUrl folderUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

QByteArray sampleBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 17) & 0xff);
    return bytes;
}

// Every writable archive kind must store and give back the same entries.
struct WritableKind {
    const char* name;
    std::function<std::unique_ptr<AbstractArchive>(const QString& folder)> make;
};

class ArchiveRoundTrip : public ::testing::TestWithParam<WritableKind> {
protected:
    ArchiveRegistry registry;
    QTemporaryDir folder;
};

TEST_P(ArchiveRoundTrip, EntriesComeBackAsWritten)
{
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<AbstractArchive> archive = GetParam().make(folder.path());
    ASSERT_TRUE(archive->registerArchive());

    const QList<QPair<QUrl, QByteArray>> entries = {
        {relative("paint/document.bin"), sampleBytes(100, 1)},
        {relative("a/b/c.bin"), sampleBytes(70000, 2)},
        {relative("empty.bin"), QByteArray()},
        {relative("names with spaces/%C3%A9t%C3%A9.bin"), sampleBytes(10, 3)},
    };
    for (const auto& [url, bytes] : entries)
        ASSERT_TRUE(writeEntry(*archive, url, bytes)) << url.toString().toStdString();
    for (const auto& [url, bytes] : entries) {
        EXPECT_TRUE(archive->containsPath(url));
        EXPECT_EQ(readEntry(*archive, url), bytes) << url.toString().toStdString();
        QIODevice* device = archive->open(url, QIODevice::ReadOnly);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->readAll(), bytes);
        EXPECT_TRUE(archive->closeEntry(device));
    }

    // A plain write replaces, an append extends.
    ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), "new"));
    EXPECT_EQ(readEntry(*archive, relative("paint/document.bin")), QByteArray("new"));
    ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), "er", QIODevice::Append));
    EXPECT_EQ(readEntry(*archive, relative("paint/document.bin")), QByteArray("newer"));

    archive->writeMetadata(relative("a/b/c.bin"), {{QStringLiteral("k"), 7}});
    EXPECT_EQ(archive->readMetadata(relative("a/b/c.bin")).value(QStringLiteral("k")).toInt(), 7);

    EXPECT_FALSE(archive->containsPath(relative("missing.bin")));
    EXPECT_EQ(archive->open(relative("missing.bin"), QIODevice::ReadOnly), nullptr);
    EXPECT_FALSE(archive->readAll(relative("missing.bin")));
    EXPECT_TRUE(archive->isWritable(relative("x.bin")));

    // Nothing outside the root, whatever the spelling.
    for (const char* hostile : {"../outside.bin", "a/../../outside.bin", "%2E%2E/outside.bin"})
        EXPECT_FALSE(writeEntry(*archive, relative(hostile), "x")) << hostile;
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder.path()).absolutePath() + QStringLiteral("/outside.bin")));

    archive->clear();
    for (const auto& [url, bytes] : entries)
        EXPECT_FALSE(archive->containsPath(url));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ArchiveRoundTrip,
    ::testing::Values(
        WritableKind{"Folder",
                     [](const QString& folder) {
                         return std::make_unique<FileSystemArchive>(folderUrl(folder + QStringLiteral("/project")),
                                                                    ArchiveAccessMode::ReadWrite);
                     }},
        WritableKind{"Hdf5",
                     [](const QString& folder) {
                         return std::make_unique<Hdf5Archive>(folderUrl(folder + QStringLiteral("/project.wmr")),
                                                              ArchiveAccessMode::ReadWrite);
                     }},
        WritableKind{"SharedMemory", [](const QString&) { return std::make_unique<MemoryArchive>(QStringLiteral("shared")); }},
        WritableKind{"ByteArrayMemory",
                     [](const QString&) { return std::make_unique<ByteArrayMemoryArchive>(QStringLiteral("bytes")); }}),
    [](const auto& info) { return std::string(info.param.name); });

class FolderArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString path(const QString& relativePath) const { return temp.path() + QLatin1Char('/') + relativePath; }

    ArchiveRegistry registry;
    QTemporaryDir temp;
};

TEST_F(FolderArchiveTest, WritingCreatesTheFolders)
{
    FileSystemArchive archive(folderUrl(path(QStringLiteral("root"))), ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(writeEntry(archive, relative("a/b/c.bin"), "abc"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("root/a/b"))).isDir());
    QFile file(path(QStringLiteral("root/a/b/c.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abc"));
}

TEST_F(FolderArchiveTest, SymbolicLinksCannotLeadOutOfTheRoot)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("root"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("secret"))));
    {
        QFile secret(path(QStringLiteral("secret/key.txt")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
    }
    ASSERT_TRUE(QFile::link(path(QStringLiteral("secret")), path(QStringLiteral("root/escape"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("secret/new.txt")), path(QStringLiteral("root/dangling"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("root/inner"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("root/inner")), path(QStringLiteral("root/alias"))));

    FileSystemArchive archive(folderUrl(path(QStringLiteral("root"))), ArchiveAccessMode::ReadWrite);
    MessageCapture capture;
    EXPECT_FALSE(archive.containsPath(relative("escape/key.txt")));
    EXPECT_FALSE(archive.readAll(relative("escape/key.txt")));
    EXPECT_FALSE(writeEntry(archive, relative("escape/key.txt"), "overwritten"));
    EXPECT_FALSE(writeEntry(archive, relative("escape/sub/new.txt"), "x"));
    EXPECT_FALSE(writeEntry(archive, relative("dangling"), "x"));
    EXPECT_FALSE(archive.isWritable(relative("escape/key.txt")));
    EXPECT_TRUE(capture.contains(QStringLiteral("outside of archive url")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("secret/new.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("secret/sub"))));
    QFile secret(path(QStringLiteral("secret/key.txt")));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("secret"));

    // A link that stays inside the root is an ordinary folder.
    EXPECT_TRUE(writeEntry(archive, relative("alias/x.bin"), "inside"));
    EXPECT_EQ(readEntry(archive, relative("inner/x.bin")), QByteArray("inside"));
}

TEST_F(FolderArchiveTest, ClearRemovesOnlyTheArchivesOwnFolder)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("outside"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("root"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("root/link"))));
    FileSystemArchive archive(folderUrl(path(QStringLiteral("root"))), ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(writeEntry(archive, relative("a/b.bin"), "x"));
    {
        QFile keep(path(QStringLiteral("outside/keep.txt")));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    }

    FileSystemArchive readOnly(folderUrl(path(QStringLiteral("root"))), ArchiveAccessMode::ReadOnly);
    readOnly.clear();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("root/a/b.bin"))));

    archive.clear();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("root"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("outside/keep.txt"))));
}

TEST_F(FolderArchiveTest, FileSystemRootIsNeverCleared)
{
    // Checked on the predicate: a regression must not get to delete "/".
    EXPECT_FALSE(FileSystemArchive::isClearableFolder(QStringLiteral("/")));
    EXPECT_FALSE(FileSystemArchive::isClearableFolder(QStringLiteral("/tmp/..")));
    EXPECT_FALSE(FileSystemArchive::isClearableFolder(QString()));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), path(QStringLiteral("to-root"))));
    EXPECT_FALSE(FileSystemArchive::isClearableFolder(path(QStringLiteral("to-root"))));
    EXPECT_TRUE(FileSystemArchive::isClearableFolder(path(QStringLiteral("project"))));
    EXPECT_TRUE(FileSystemArchive(QUrl(QStringLiteral("file:///")), ArchiveAccessMode::ReadWrite).isValid());
}

TEST_F(FolderArchiveTest, LocationWritabilityIsJudgedByTheNearestExistingPath)
{
    FileSystemArchive archive(folderUrl(temp.path()), ArchiveAccessMode::ReadWrite);
    EXPECT_TRUE(archive.isWritable(relative("missing/deeper/x.bin")));
    // The super-user writes anything: as root this part runs in a child that
    // has dropped its privileges.
    const std::string failure = Testing::runUnprivileged([]() -> std::string {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("locked.bin")));
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
            return "no file to lock";
        file.setPermissions(QFileDevice::ReadOwner);
        const FileSystemArchive locked(folderUrl(folder.path()), ArchiveAccessMode::ReadWrite);
        return locked.isWritable(relative("locked.bin")) ? "a read-only file counts as writable" : "";
    });
    EXPECT_EQ(failure, "");
    FileSystemArchive resources(QUrl(QStringLiteral("qt:///")), ArchiveAccessMode::ReadWrite);
    EXPECT_FALSE(resources.isValid());
    EXPECT_FALSE(resources.registerArchive());
}

TEST(QtResourceArchiveTest, ReadsCompiledInResourcesOnly)
{
    ArchiveRegistry registry;
    // Qt's own widgets library compiles in its style images.
    QString resource;
    for (QDirIterator it(QStringLiteral(":/qt-project.org"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        resource = it.next();
        break;
    }
    ASSERT_FALSE(resource.isEmpty());
    QtResourceArchive archive(QUrl(QStringLiteral("qt:///")));
    ASSERT_TRUE(archive.registerArchive());
    EXPECT_EQ(archive.accessMode(), ArchiveAccessMode::FixedReadOnly);
    const QUrl url(QStringLiteral("qt://") + resource.mid(1));

    EXPECT_TRUE(archive.containsPath(url));
    QFile direct(resource);
    ASSERT_TRUE(direct.open(QIODevice::ReadOnly));
    EXPECT_EQ(readEntry(archive, url), direct.readAll());
    EXPECT_EQ(archive.open(url, QIODevice::ReadOnly | QIODevice::Text), nullptr);
    EXPECT_EQ(archive.open(url, QIODevice::ReadWrite), nullptr);
    EXPECT_FALSE(archive.isWritable(url));
    EXPECT_FALSE(archive.containsPath(QUrl(QStringLiteral("qt:///no/such/resource.png"))));
    EXPECT_FALSE(archive.isLocationWritable(QUrl(QStringLiteral("qt:///no/such/resource.png"))));
    EXPECT_EQ(AbstractArchive::findArchive(url), &archive);
}

TEST(MemoryArchiveTest, RootFromName)
{
    EXPECT_EQ(MemoryArchive(QStringLiteral("preview")).url().toString(), QStringLiteral("memory:/preview"));
    EXPECT_EQ(MemoryArchive(QStringLiteral("/preview")).url().toString(), QStringLiteral("memory:/preview"));
}

TEST(MemoryArchiveTest, OpenModesCreateTruncateAndOverwrite)
{
    MemoryArchive archive(QStringLiteral("modes"));
    EXPECT_EQ(archive.open(relative("x"), QIODevice::ReadOnly), nullptr);
    EXPECT_FALSE(archive.containsPath(relative("x")));
    ASSERT_TRUE(writeEntry(archive, relative("x"), "abc"));
    ASSERT_TRUE(writeEntry(archive, relative("x"), "d"));
    EXPECT_EQ(readEntry(archive, relative("x")), QByteArray("d"));
    ASSERT_TRUE(writeEntry(archive, relative("x"), "xyz"));
    ASSERT_TRUE(writeEntry(archive, relative("x"), "Q", QIODevice::ReadWrite));
    EXPECT_EQ(readEntry(archive, relative("x")), QByteArray("Qyz"));
}

TEST(MemoryArchiveTest, SharedKindHandsOutStoredBytesWithoutCopying)
{
    MemoryArchive archive(QStringLiteral("shared"));
    ASSERT_TRUE(writeEntry(archive, relative("e"), sampleBytes(100, 4)));
    const auto whole = archive.readAll(relative("e"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(&whole->bytes(), &archive.buffer(QStringLiteral("e")).bytes());
    const auto prefix = archive.readAll(relative("e"), 10);
    ASSERT_TRUE(prefix);
    EXPECT_EQ((*prefix)->size(), 10u);
    EXPECT_NE(&prefix->bytes(), &whole->bytes());

    // A writer detaches: the reader keeps what it had.
    ASSERT_TRUE(writeEntry(archive, relative("e"), "changed"));
    EXPECT_EQ(bytesOf(*whole), sampleBytes(100, 4));
    EXPECT_EQ(readEntry(archive, relative("e")), QByteArray("changed"));
}

TEST(MemoryArchiveTest, BuffersSetDirectlyAreEntries)
{
    ByteArrayMemoryArchive archive(QStringLiteral("direct"));
    EXPECT_TRUE(archive.buffer(QStringLiteral("missing")).isEmpty());
    archive.setBuffer(QStringLiteral("shaders/a.glsl"), QByteArray("void main() {}"));
    EXPECT_TRUE(archive.containsPath(relative("shaders/a.glsl")));
    EXPECT_EQ(archive.buffer(QStringLiteral("shaders/a.glsl")), QByteArray("void main() {}"));
}

class SubArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.registerArchive());
        ASSERT_TRUE(writeEntry(project, relative("resources/img/a.png"), "image"));
        ASSERT_TRUE(writeEntry(project, relative("presets/p/doc.bin"), "doc"));
    }

    ArchiveRegistry registry;
    MemoryArchive project{QStringLiteral("project")};
    QUrl presetRoot{QStringLiteral("memory:/project/presets/p")};
};

TEST_F(SubArchiveTest, MapsSharedEntriesToTheParent)
{
    SubArchive preset(presetRoot, &project, ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(preset.registerArchive());
    preset.shareParentEntry(QStringLiteral("resources"));

    EXPECT_EQ(preset.mapToParent(QUrl(QStringLiteral("memory:/project/presets/p/resources/img/a.png"))).toString(),
              QStringLiteral("memory:/project/resources/img/a.png"));
    EXPECT_EQ(readEntry(preset, relative("resources/img/a.png")), QByteArray("image"));
    EXPECT_EQ(readEntry(preset, relative("doc.bin")), QByteArray("doc"));
    ASSERT_TRUE(writeEntry(preset, relative("new.bin"), "new"));
    EXPECT_EQ(readEntry(project, relative("presets/p/new.bin")), QByteArray("new"));
    EXPECT_EQ(AbstractArchive::findArchive(QUrl(QStringLiteral("memory:/project/presets/p/doc.bin"))), &preset);

    // Clearing is refused where the caller sees it, and removes nothing.
    EXPECT_THROW(preset.clear(), std::logic_error);
    EXPECT_TRUE(project.containsPath(relative("presets/p/doc.bin")));
}

TEST_F(SubArchiveTest, RefusesBadRootsAndMappings)
{
    SubArchive same(project.url(), &project, ArchiveAccessMode::ReadWrite);
    EXPECT_FALSE(same.registerArchive());
    SubArchive orphan(presetRoot, nullptr, ArchiveAccessMode::ReadWrite);
    EXPECT_FALSE(orphan.registerArchive());
    EXPECT_FALSE(orphan.containsPath(relative("doc.bin")));

    SubArchive preset(presetRoot, &project, ArchiveAccessMode::ReadWrite);
    preset.addMapping(QUrl(QStringLiteral("memory:/project/presets/p/inner")), relative("x"));
    preset.addMapping(relative("resources"), QUrl(QStringLiteral("memory:/project/elsewhere")));
    const QUrl unmapped(QStringLiteral("memory:/project/presets/p/x/a"));
    EXPECT_EQ(preset.mapToParent(unmapped), unmapped);
}

TEST_F(SubArchiveTest, WritingNeedsBothArchivesWritable)
{
    SubArchive preset(presetRoot, &project, ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(project.setAccessMode(ArchiveAccessMode::ReadOnly));
    EXPECT_FALSE(writeEntry(preset, relative("new.bin"), "x"));
    EXPECT_FALSE(preset.isWritable(relative("new.bin")));
    ASSERT_TRUE(project.setAccessMode(ArchiveAccessMode::ReadWrite));
    ASSERT_TRUE(preset.setAccessMode(ArchiveAccessMode::ReadOnly));
    EXPECT_FALSE(writeEntry(preset, relative("new.bin"), "x"));
    EXPECT_FALSE(project.containsPath(relative("presets/p/new.bin")));
}

} // namespace
} // namespace Zdk
