#include "ArchiveTestSupport.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using namespace ArchiveTesting;

// Records the URLs that reach the kind's operations; every entry exists.
class RecordingArchive : public AbstractArchive {
public:
    explicit RecordingArchive(const QUrl& root, ArchiveAccessMode mode = ArchiveAccessMode::ReadWrite)
        : AbstractArchive(root, mode)
    {
    }

    mutable QList<QUrl> seen;
    QList<bool> reopened;
    bool failClose = false;
    bool valid = true;

    bool isValid() const override { return valid; }

protected:
    bool entryExists(const QUrl& url) const override
    {
        seen.append(url);
        return true;
    }
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override
    {
        seen.append(url);
        auto* buffer = new QBuffer();
        buffer->open(mode);
        return buffer;
    }
    bool closeDevice(QIODevice* device) const override
    {
        delete device;
        return !failClose;
    }
    void clear_() override {}
    bool isLocationReadOnly(const QUrl& url) const override
    {
        seen.append(url);
        return false;
    }
    void reopen(bool readOnly) override { reopened.append(readOnly); }
};

const QUrl kProjectRoot(QStringLiteral("file:///D:/p/a.wmr"));

struct ResolutionCase {
    const char* input;
    // Empty: refused.
    const char* strict;
    const char* lenient;
};

class ArchiveUrlResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ArchiveUrlResolution, ResolvesBelowTheRootOrRefuses)
{
    const ResolutionCase& c = GetParam();
    RecordingArchive archive(kProjectRoot);
    MessageCapture capture;
    const QUrl input(QString::fromUtf8(c.input));

    archive.seen.clear();
    const bool contained = archive.containsPath(input);
    ASSERT_EQ(contained, *c.strict != '\0');
    if (contained) {
        EXPECT_EQ(archive.seen.value(0).toString(), QString::fromUtf8(c.strict));
    } else {
        EXPECT_TRUE(archive.seen.isEmpty());
    }

    archive.seen.clear();
    const bool writable = archive.isWritable(input);
    ASSERT_EQ(writable, *c.lenient != '\0');
    if (writable) {
        EXPECT_EQ(archive.seen.value(0).toString(), QString::fromUtf8(c.lenient));
    }
    if (!contained) {
        EXPECT_TRUE(capture.contains(QStringLiteral("outside of archive url")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProjectRoot, ArchiveUrlResolution,
    ::testing::Values(
        ResolutionCase{"paint/document.bin", "file:///D:/p/a.wmr/paint/document.bin", "file:///D:/p/a.wmr/paint/document.bin"},
        ResolutionCase{"", "file:///D:/p/a.wmr/", "file:///D:/p/a.wmr/"},
        ResolutionCase{"../b.wmr", "", ""},
        ResolutionCase{"/x", "", ""},
        ResolutionCase{"file:///D:/p/a.wmr", "", "file:///D:/p/a.wmr"},
        ResolutionCase{"file:///D:/p/a.wmr2/x", "", ""},
        ResolutionCase{"file:///D:/p/a.wmr/paint/x", "file:///D:/p/a.wmr/paint/x", "file:///D:/p/a.wmr/paint/x"},
        ResolutionCase{"paint/../doc.bin", "file:///D:/p/a.wmr/doc.bin", "file:///D:/p/a.wmr/doc.bin"},
        // Dot segments in absolute URLs, plain and percent-encoded, and encoded slashes.
        ResolutionCase{"file:///D:/p/a.wmr/paint/../../b.wmr", "", ""},
        ResolutionCase{"file:///D:/p/a.wmr/paint/../x", "file:///D:/p/a.wmr/x", "file:///D:/p/a.wmr/x"},
        ResolutionCase{"file:///D:/p/a.wmr/%2E%2E/b.wmr", "", ""},
        ResolutionCase{"paint/%2e%2e/%2e%2e/b.wmr", "", ""},
        ResolutionCase{"file:///D:/p/a.wmr/a%2F..%2F..%2Fb.wmr", "", ""},
        ResolutionCase{"http://host/x", "", ""},
        ResolutionCase{"file://other/D:/p/a.wmr/x", "", ""}));

TEST(ArchiveMetadata, EntryMetadataLivesInTheFoldersMetaFolder)
{
    EXPECT_EQ(AbstractArchive::metadataUrl(QUrl(QStringLiteral("memory:/m/a/b/c.png"))).toString(),
              QStringLiteral("memory:/m/a/b/.zdk_meta/c.png"));
    EXPECT_EQ(AbstractArchive::metadataUrl(QUrl(QStringLiteral("file:///D:/p/a.wmr/paint/document.bin"))).toString(),
              QStringLiteral("file:///D:/p/a.wmr/paint/.zdk_meta/document.bin"));
}

TEST(ArchiveMetadata, RoundTripsAndEmptyMapCountsAsNone)
{
    MemoryArchive archive(QStringLiteral("meta"));
    const QUrl entry = relative("a/b/c.png");
    EXPECT_TRUE(archive.readMetadata(entry).isEmpty());
    archive.writeMetadata(entry, {{QStringLiteral("NormalMapFormat"), 1}, {QStringLiteral("label"), QStringLiteral("x")}});
    EXPECT_TRUE(archive.containsPath(relative("a/b/.zdk_meta/c.png")));
    const QVariantMap read = archive.readMetadata(entry);
    EXPECT_EQ(read.value(QStringLiteral("NormalMapFormat")).toInt(), 1);
    EXPECT_EQ(read.value(QStringLiteral("label")).toString(), QStringLiteral("x"));

    archive.writeMetadata(entry, {});
    EXPECT_TRUE(archive.containsPath(relative("a/b/.zdk_meta/c.png")));
    EXPECT_FALSE(archive.hasMetadata(entry));
}

TEST(ArchiveMetadata, DamagedMetadataReadsAsEmpty)
{
    MemoryArchive archive(QStringLiteral("meta"));
    ASSERT_TRUE(writeEntry(archive, relative("a/.zdk_meta/c.png"), QByteArray("\x00\x00\x7f\xff\x00", 5)));
    EXPECT_TRUE(archive.readMetadata(relative("a/c.png")).isEmpty());
}

TEST(ArchiveAccess, ModeChangesCallReopenOnlyWhenTheyHappen)
{
    RecordingArchive archive(kProjectRoot, ArchiveAccessMode::ReadWrite);
    EXPECT_FALSE(archive.setAccessMode(ArchiveAccessMode::ReadWrite));
    EXPECT_TRUE(archive.setAccessMode(ArchiveAccessMode::ReadOnly));
    EXPECT_TRUE(archive.isReadOnly());
    EXPECT_EQ(archive.open(relative("x"), QIODevice::WriteOnly), nullptr);
    EXPECT_FALSE(archive.isWritable(relative("x")));
    EXPECT_TRUE(archive.isLocationWritable(relative("x")));
    EXPECT_TRUE(archive.setAccessMode(ArchiveAccessMode::FixedReadOnly));
    EXPECT_FALSE(archive.setAccessMode(ArchiveAccessMode::ReadWrite));
    EXPECT_FALSE(archive.isLocationWritable(relative("x")));
    EXPECT_EQ(archive.reopened, (QList<bool>{true, true}));
}

TEST(ArchiveAccess, ReadAllHonoursTheMaximumSize)
{
    ByteArrayMemoryArchive archive(QStringLiteral("limits"));
    archive.setBuffer(QStringLiteral("full"), QByteArray(100, 'x'));
    archive.setBuffer(QStringLiteral("empty"), QByteArray());
    const auto prefix = archive.readAll(relative("full"), 8);
    ASSERT_TRUE(prefix);
    EXPECT_EQ((*prefix)->size(), 8u);
    const auto empty = archive.readAll(relative("empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE((*empty)->empty());
    EXPECT_FALSE(archive.readAll(relative("missing")));
}

TEST(ArchiveDeviceTest, FailedCloseThrowsExceptDuringUnwinding)
{
    RecordingArchive archive(kProjectRoot);
    archive.failClose = true;
    {
        ArchiveDevice device(&archive, relative("x"), QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen());
        EXPECT_THROW(device.close(), iodevice_error);
        EXPECT_NO_THROW(device.close());
    }
    EXPECT_THROW({ ArchiveDevice device(&archive, relative("x"), QIODevice::WriteOnly); }, iodevice_error);
    EXPECT_THROW(
        {
            ArchiveDevice device(&archive, relative("x"), QIODevice::WriteOnly);
            throw std::runtime_error("unwinding");
        },
        std::runtime_error);

    ArchiveDevice readOnly(ArchiveDevice::readOnly, &archive, relative("x"), QIODevice::WriteOnly);
    EXPECT_FALSE(readOnly.isOpen());
}

TEST(ArchiveDeviceTest, MoveAssignmentClosesItsOwnEntryFirst)
{
    RecordingArchive archive(kProjectRoot);
    ArchiveDevice first(&archive, relative("a"), QIODevice::ReadOnly);
    ArchiveDevice second(&archive, relative("b"), QIODevice::ReadOnly);
    QIODevice* kept = second.device();
    first = std::move(second);
    EXPECT_EQ(first.device(), kept);
    EXPECT_EQ(second.device(), nullptr);
}

class ArchiveRegistryTest : public ::testing::Test {
protected:
    ArchiveRegistry registry;
};

TEST_F(ArchiveRegistryTest, DeepestContainingRootWins)
{
    RecordingArchive files(QUrl(QStringLiteral("file:///")));
    RecordingArchive project(kProjectRoot);
    ASSERT_TRUE(project.registerArchive());
    ASSERT_TRUE(files.registerArchive());

    EXPECT_EQ(AbstractArchive::findArchive(QUrl(QStringLiteral("file:///D:/p/a.wmr/paint/x"))), &project);
    EXPECT_EQ(AbstractArchive::findArchive(QUrl(QStringLiteral("file:///D:/other.png"))), &files);
    EXPECT_EQ(AbstractArchive::findArchive(kProjectRoot), &files);
    EXPECT_EQ(AbstractArchive::findArchive(QUrl(QStringLiteral("file:///D:/p/a.wmr2/x"))), &files);
    EXPECT_EQ(AbstractArchive::findArchive(QUrl(QStringLiteral("memory:/x"))), nullptr);
    EXPECT_EQ(AbstractArchive::findRegisteredArchive(kProjectRoot), &project);
    EXPECT_EQ(AbstractArchive::findRegisteredArchive(QUrl(QStringLiteral("file:///D:/p"))), nullptr);
}

TEST_F(ArchiveRegistryTest, EqualRootsResolveToTheEarliestRegisteredUntilItGoes)
{
    auto first = std::make_unique<RecordingArchive>(kProjectRoot);
    RecordingArchive second(kProjectRoot);
    ASSERT_TRUE(first->registerArchive());
    ASSERT_TRUE(second.registerArchive());
    const QUrl inside(QStringLiteral("file:///D:/p/a.wmr/x"));
    EXPECT_EQ(AbstractArchive::findArchive(inside), first.get());
    EXPECT_EQ(AbstractArchive::findRegisteredArchive(kProjectRoot), first.get());
    EXPECT_EQ(AbstractArchive::findArchiveWithEntry(inside), first.get());
    first.reset();
    EXPECT_EQ(AbstractArchive::findArchive(inside), &second);
    EXPECT_EQ(AbstractArchive::findRegisteredArchive(kProjectRoot), &second);
    EXPECT_EQ(AbstractArchive::findArchiveWithEntry(inside), &second);
}

TEST_F(ArchiveRegistryTest, InvalidArchivesDoNotRegister)
{
    RecordingArchive archive(kProjectRoot);
    archive.valid = false;
    EXPECT_FALSE(archive.registerArchive());
    EXPECT_EQ(AbstractArchive::findRegisteredArchive(kProjectRoot), nullptr);
}

TEST_F(ArchiveRegistryTest, EntryLookupProbesEveryArchiveQuietly)
{
    MemoryArchive a(QStringLiteral("a"));
    MemoryArchive b(QStringLiteral("b"));
    ASSERT_TRUE(a.registerArchive());
    ASSERT_TRUE(b.registerArchive());
    ASSERT_TRUE(writeEntry(b, relative("doc.bin"), "x"));
    MessageCapture capture;
    EXPECT_EQ(AbstractArchive::findArchiveWithEntry(QUrl(QStringLiteral("memory:/b/doc.bin"))), &b);
    EXPECT_EQ(AbstractArchive::findArchiveWithEntry(relative("doc.bin")), &b);
    EXPECT_EQ(AbstractArchive::findArchiveWithEntry(QUrl(QStringLiteral("memory:/c/doc.bin"))), nullptr);
    EXPECT_TRUE(capture.messages().isEmpty());
}

TEST(ArchiveRegistryLifetime, ArchivesOutlivingTheRegistryDoNotTouchIt)
{
    RecordingArchive archive(kProjectRoot);
    {
        ArchiveRegistry registry;
        ASSERT_TRUE(archive.registerArchive());
    }
    EXPECT_EQ(AbstractArchive::findArchive(QUrl(QStringLiteral("file:///D:/p/a.wmr/x"))), nullptr);
    EXPECT_EQ(ArchiveRegistry::instance(), nullptr);
}

} // namespace
} // namespace Zdk
