// Resource URLs: building, validating, converting, comparing and resolving
// them; context names; the block copy of one entry into another; and the
// versions that may name a stored entry.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceVersion.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

class FileUrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(archive->registerArchive());
        library = ResourcesManager_::instance().createContext(QStringLiteral("lib"), nullptr, 0, nullptr);
        context = ResourcesManager_::instance().createContext(QStringLiteral("wood"), archive.get(), 0, library);
        bare = ResourcesManager_::instance().createContext(QStringLiteral("bare"), nullptr, 0, nullptr);
    }
    void TearDown() override
    {
        for (ResourceContext* created : {context, library, bare})
            ResourcesManager_::instance().destroyContext(created);
    }

    void put(const QString& path, const QByteArray& bytes)
    {
        ArchiveDevice device(archive.get(), QUrl(path), QIODevice::WriteOnly);
        ASSERT_TRUE(device.isOpen());
        device->write(bytes);
        device.close();
    }

    ArchiveRegistry archives;
    std::unique_ptr<MemoryArchive> archive = std::make_unique<MemoryArchive>(QStringLiteral("urlarchive"));
    ResourceContext* library = nullptr;
    ResourceContext* context = nullptr;
    ResourceContext* bare = nullptr;
};

TEST_F(FileUrlTest, TextIsReadAsAResourceUrl)
{
    const struct
    {
        const char* text;
        bool withContext;
        const char* path;
        bool valid;
    } cases[] = {
        {"a/b.png", true, "a/b.png", true},
        {"a/b.png", false, "a/b.png", false}, // relative without context
        {"/", true, "", false},
        {"", true, "", false},
        {"resource://lib.wood/x.png?version=1", false, "x.png", true},
        {"resource:///x.png", false, "x.png", false}, // no authority
        {"resourcealias://anything/x", false, "x", true},
        {"/%20padded%20?version=1", true, "padded", true},
    };
    for (const auto& c : cases) {
        const FileUrl url(QString::fromLatin1(c.text), c.withContext ? context : nullptr);
        EXPECT_EQ(url.path(), QString::fromLatin1(c.path)) << c.text;
        EXPECT_EQ(url.isValid(), c.valid) << c.text;
    }
    EXPECT_EQ(FileUrl(QStringLiteral("a/b.png"), context).url().path(), QStringLiteral("/a/b.png"));
    EXPECT_TRUE(FileUrl().isNull());
    EXPECT_FALSE(FileUrl(QUrl(), context).isNull()) << "a context alone is not null";
}

TEST_F(FileUrlTest, ResourcesNameTheirUrlInTheirContext)
{
    NoteResource nested(QStringLiteral("dir/name"), context, "abc");
    const FileUrl url = FileUrl::fromResource(nested);
    EXPECT_EQ(url.url().path(QUrl::FullyEncoded), QStringLiteral("/dir%2Fname"));
    EXPECT_EQ(url.path(), QStringLiteral("dir/name"));
    EXPECT_EQ(url.version(), QByteArray("abc"));
    EXPECT_EQ(url.contextName(), QStringLiteral("lib.wood"));
    EXPECT_EQ(url.toUrl(), QUrl(QStringLiteral("resource://lib.wood/dir/name?version=abc")));
    EXPECT_EQ(FileUrl(url.toUrl(), nullptr).path(), url.path()) << "the absolute form names the same path";

    NoteResource unversioned(QStringLiteral("plain"), context, {});
    EXPECT_FALSE(FileUrl::fromResource(unversioned).url().hasQuery());
    EXPECT_TRUE(FileUrl::fromResource(nullptr).isNull());
}

TEST_F(FileUrlTest, RelativeFormOnlyForItsOwnContextAliasesNeverChange)
{
    const FileUrl own(QStringLiteral("/x.png?version=1"), context);
    EXPECT_EQ(own.relativeTo(context), QUrl(QStringLiteral("/x.png?version=1")));
    EXPECT_EQ(own.relativeTo(bare), QUrl(QStringLiteral("resource://lib.wood/x.png?version=1")));
    const FileUrl alias(QStringLiteral("resourcealias://lib.wood/x"), nullptr);
    EXPECT_EQ(alias.toUrl(), alias.url());
    EXPECT_EQ(alias.relativeTo(context), alias.url());
    EXPECT_EQ(FileUrl(QStringLiteral("resource://lib.wood/x.png"), nullptr).relativeTo(context),
              QUrl(QStringLiteral("/x.png")));
}

TEST_F(FileUrlTest, ResolvesToTheEntryOfItsArchive)
{
    put(QStringLiteral("x.png"), "pixels");
    const FileUrl url(QStringLiteral("/x.png?version=1"), context);
    EXPECT_EQ(url.resolvedUrl(), archive->entryUrl(QUrl(QStringLiteral("x.png"))));
    EXPECT_EQ(url.archive(), archive.get());
    EXPECT_TRUE(url.exists());
    EXPECT_FALSE(FileUrl(QStringLiteral("/missing.png"), context).exists());
    EXPECT_FALSE(FileUrl(QStringLiteral("/x.png"), bare).isResolvable()) << "its context has no archive";

    // An archive URL stands on its own.
    const FileUrl absolute(archive->entryUrl(QUrl(QStringLiteral("x.png"))), nullptr);
    EXPECT_EQ(absolute.archive(), archive.get());
    EXPECT_TRUE(absolute.exists());
    EXPECT_EQ(absolute, url) << "both resolve to one entry";
    EXPECT_EQ(FileUrl(QStringLiteral("/a"), bare), FileUrl(QStringLiteral("/b"), bare)) << "neither resolves";
    EXPECT_NE(url, FileUrl(QStringLiteral("/a"), bare));
}

TEST_F(FileUrlTest, OrderAndIdentityGoByContextPathAndVersion)
{
    const FileUrl v1 = FileUrl::fromContextName(QStringLiteral("lib"), QStringLiteral("x"), "1");
    const FileUrl v2 = FileUrl::fromContextName(QStringLiteral("lib"), QStringLiteral("x"), "2");
    EXPECT_TRUE(v1 < v2);
    EXPECT_FALSE(v2 < v1);
    EXPECT_FALSE(v1.isSameResource(v2));
    EXPECT_TRUE(v1.isSameResource(FileUrl(QStringLiteral("resource://lib/x?version=1"), nullptr)));
    EXPECT_TRUE(FileUrl::fromContextName(QStringLiteral("a"), QStringLiteral("z"), "9")
                < FileUrl::fromContextName(QStringLiteral("b"), QStringLiteral("a"), "1"));
    EXPECT_EQ(qHash(v1), qHash(FileUrl(QStringLiteral("/x?version=1"), library)));
}

TEST_F(FileUrlTest, ContextNamesNestAndUserNamesAreSanitised)
{
    EXPECT_EQ(context->fullName(), QStringLiteral("lib.wood"));
    EXPECT_EQ(context->fullName(true), QStringLiteral("wood"));
    const struct
    {
        const char* name;
        bool reserved;
    } names[] = {{"Project12", true}, {"project", true}, {"projects", false}, {"SESSION", true}, {"lib", false}};
    for (const auto& n : names)
        EXPECT_EQ(isReservedContextName(QString::fromLatin1(n.name)), n.reserved) << n.name;
    EXPECT_EQ(sanitizeContextName(QStringLiteral("My Lib!")), QStringLiteral("my_lib_"));
    EXPECT_EQ(sanitizeContextName(QStringLiteral("ok-name_2")), QStringLiteral("ok-name_2"));
    EXPECT_EQ(validContextNameCharacters().size(), 4);
}

TEST_F(FileUrlTest, EntryCopyGoesThroughBlocksAndReportsEachFailure)
{
    QByteArray large(2'500'000, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    put(QStringLiteral("big.bin"), large);
    put(QStringLiteral("empty.bin"), QByteArray());
    const FileUrl source(QStringLiteral("/big.bin"), context);
    const FileUrl copy(QStringLiteral("/copy.bin"), context);
    ASSERT_TRUE(copyEntry(source, copy).has_value());
    const auto& copied = archive->readAll(QUrl(QStringLiteral("copy.bin")))->bytes();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(copied.data()), int(copied.size())), large);

    const auto empty = copyEntry(FileUrl(QStringLiteral("/empty.bin"), context), FileUrl(QStringLiteral("/e"), context));
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error(), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_FALSE(archive->containsPath(QUrl(QStringLiteral("e")))) << "nothing is created for an empty source";

    archive->setAccessMode(ArchiveAccessMode::ReadOnly);
    const auto readOnly = copyEntry(source, FileUrl(QStringLiteral("/again.bin"), context));
    ASSERT_FALSE(readOnly.has_value());
    EXPECT_EQ(readOnly.error(), std::make_error_code(std::errc::read_only_file_system));
}

TEST_F(FileUrlTest, OnlyDigestVersionsNameStoredEntries)
{
    const QByteArray digest = computeVersion(QByteArray());
    EXPECT_EQ(digest, QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709")) << "SHA-1 of no bytes";
    const struct
    {
        QByteArray version;
        bool storable;
    } versions[] = {
        {digest, true},
        {digest + ".image", true},
        {"12345678901234567890.wmxp", true},
        {"", false},
        {"../../x", false},
        {digest + "/x", false},
        {digest.toUpper(), false},
        {digest + ".", false},
        {"Not Versioned", false},
        {digest + ".image/..", false},
    };
    for (const auto& v : versions) {
        EXPECT_EQ(isStorableVersion(v.version), v.storable) << v.version.toStdString();
        EXPECT_EQ(resourceStorageUrl(v.version).isEmpty(), !v.storable) << v.version.toStdString();
    }
    EXPECT_EQ(resourceStorageUrl(digest), QUrl(QStringLiteral("resources/") + QString::fromLatin1(digest)));
    const FileUrl climbing(QStringLiteral("/x?version=..%2F..%2Fetc"), context);
    EXPECT_TRUE(climbing.storageUrlIn(archive.get()).isNull());
}

} // namespace
