#include "MeshImportTestSupport.h"

#include "meshimport/MapPath.h"
#include "meshimport/ZdkAssimpIOStream.h"
#include "meshimport/ZdkAssimpIOSystem.h"
#include "paintdata/archive/MemoryArchive.h"

#include <QBuffer>

#include <memory>

namespace Zdk {
namespace {

using namespace MeshImportTesting;

class AssimpIOSystemTest : public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        memory.setBuffer(QStringLiteral("mesh/data.bin"), QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCD", 38));
        ASSERT_TRUE(memory.registerArchive());
        io->confineTo({});
    }

    std::unique_ptr<Assimp::IOStream> open(const QString& name, const char* mode = "rb")
    {
        return std::unique_ptr<Assimp::IOStream>(io->Open(name.toUtf8().constData(), mode));
    }

    ByteArrayMemoryArchive memory{QStringLiteral("meshes")};
    std::unique_ptr<ZdkAssimpIOSystem> io = makeAssimpIOSystem();
};

TEST(AssimpOpenModes, OnlyReadWriteAndTextCount)
{
    EXPECT_EQ(openModeFromAssimpMode("rb"), QIODevice::ReadOnly);
    EXPECT_EQ(openModeFromAssimpMode("r+"), QIODevice::ReadOnly);
    EXPECT_EQ(openModeFromAssimpMode("wb"), QIODevice::WriteOnly);
    EXPECT_EQ(openModeFromAssimpMode("wt"), QIODevice::WriteOnly | QIODevice::Text);
    EXPECT_EQ(openModeFromAssimpMode("a"), QIODevice::NotOpen);
    EXPECT_EQ(openModeFromAssimpMode(nullptr), QIODevice::NotOpen);
}

TEST_F(AssimpIOSystemTest, NamesAreUrlsOfRegisteredArchives)
{
    EXPECT_EQ(io->getOsSeparator(), '/');
    EXPECT_TRUE(io->Exists("memory:/meshes/mesh/data.bin"));
    EXPECT_FALSE(io->Exists("memory:/meshes/mesh/other.bin"));
    EXPECT_FALSE(io->Exists("mesh/data.bin"));
    EXPECT_FALSE(io->Exists("nowhere:/meshes/mesh/data.bin"));
    EXPECT_EQ(open(QStringLiteral("nowhere:/x.obj")), nullptr);
    EXPECT_EQ(open(QStringLiteral("data.bin")), nullptr);

    ASSERT_TRUE(writeFile(path(QStringLiteral("a b/cube.obj")), "v 0 0 0\n"));
    const QByteArray encoded = url(QStringLiteral("a b/cube.obj")).toEncoded(QUrl::FullyEncoded);
    EXPECT_TRUE(io->Exists(encoded.constData()));
    EXPECT_NE(open(QString::fromUtf8(encoded)), nullptr);
}

TEST_F(AssimpIOSystemTest, PathsCompareByteForByte)
{
    EXPECT_TRUE(io->ComparePaths("memory:/a/A.obj", "memory:/a/A.obj"));
    EXPECT_FALSE(io->ComparePaths("memory:/a/A.obj", "memory:/a/a.obj"));
    EXPECT_FALSE(io->ComparePaths("memory:/a/A.obj", "memory:/a/A.obj2"));
}

TEST_F(AssimpIOSystemTest, ReadCountsWholeElements)
{
    std::unique_ptr<Assimp::IOStream> stream = open(QStringLiteral("memory:/meshes/mesh/data.bin"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->FileSize(), 38u);
    char buffer[64];
    EXPECT_EQ(stream->Read(buffer, 4, 10), 9u);
    EXPECT_EQ(stream->Tell(), 38u);
    EXPECT_EQ(stream->Read(buffer, 4, 10), 0u);
    EXPECT_EQ(stream->Read(buffer, 1, 10), 0u);
}

TEST_F(AssimpIOSystemTest, SeekFromEachOrigin)
{
    std::unique_ptr<Assimp::IOStream> stream = open(QStringLiteral("memory:/meshes/mesh/data.bin"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Seek(0, aiOrigin_END), aiReturn_SUCCESS);
    EXPECT_EQ(stream->Tell(), 38u);
    EXPECT_EQ(stream->Seek(4, aiOrigin_END), aiReturn_SUCCESS);
    EXPECT_EQ(stream->Tell(), 34u);
    char c = 0;
    ASSERT_EQ(stream->Read(&c, 1, 1), 1u);
    EXPECT_EQ(c, 'y');
    // Readers step back with a wrapped-around offset.
    EXPECT_EQ(stream->Seek(size_t(-5), aiOrigin_CUR), aiReturn_SUCCESS);
    EXPECT_EQ(stream->Tell(), 30u);
    EXPECT_EQ(stream->Seek(3, aiOrigin_SET), aiReturn_SUCCESS);
    EXPECT_EQ(stream->Tell(), 3u);
    EXPECT_EQ(stream->Seek(0, aiOrigin(3)), aiReturn_FAILURE);
    EXPECT_EQ(stream->Seek(39, aiOrigin_END), aiReturn_FAILURE);
    EXPECT_EQ(stream->Seek(size_t(-100), aiOrigin_CUR), aiReturn_FAILURE);
    EXPECT_EQ(stream->Tell(), 3u);
}

// A device that fails gives no elements at all, not an all-ones count that a
// reader would size a buffer from.
TEST(AssimpIOStream, FailedDeviceTransfersNothing)
{
    QBuffer closed;
    ZdkAssimpIOStream stream(&closed, nullptr);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, 1, 8), 0u);
    EXPECT_EQ(stream.Read(buffer, 4, 2), 0u);
    EXPECT_EQ(stream.Write(buffer, 1, 8), 0u);
    EXPECT_EQ(stream.Read(buffer, size_t(1) << 62, 8), 0u);
}

TEST_F(AssimpIOSystemTest, WritesNeedAWritableArchive)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("readonly/mesh.obj")), "v 0 0 0\n"));
    FileSystemArchive readOnly(url(QStringLiteral("readonly")), ArchiveAccessMode::FixedReadOnly);
    ASSERT_TRUE(readOnly.registerArchive());
    EXPECT_NE(open(url(QStringLiteral("readonly/mesh.obj")).toString(), "rb"), nullptr);
    EXPECT_EQ(open(url(QStringLiteral("readonly/mesh.obj")).toString(), "wb"), nullptr);

    const QString target = url(QStringLiteral("out/written.bin")).toString();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    {
        std::unique_ptr<Assimp::IOStream> stream = open(target, "wb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Write("abcdefgh", 4, 2), 2u);
        stream->Flush();
    }
    QFile written(path(QStringLiteral("out/written.bin")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("abcdefgh"));
}

TEST(AssimpMapPath, LocalFilesBecomePathsOtherNamesStay)
{
    EXPECT_STREQ(mapPath("file:///tmp/a%20b/x.usd").C_Str(), "/tmp/a b/x.usd");
    EXPECT_STREQ(mapPath("memory:/meshes/x.usd").C_Str(), "memory:/meshes/x.usd");
    const QByteArray longName = "file:///" + QByteArray(1100, 'a') + "/x.usd";
    EXPECT_EQ(mapPath(longName.constData()).length, 0u);
    const QByteArray fitting = "file:///" + QByteArray(1000, 'a') + "/x.usd";
    EXPECT_EQ(mapPath(fitting.constData()).length, 1007u);
}

TEST_F(AssimpIOSystemTest, ConfinementRefusesFilesBesideTheMesh)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("meshes/cube.mtl")), "newmtl a\n"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("secret.txt")), "secret"));
    io->confineTo(url(QStringLiteral("meshes")));

    MessageCapture messages;
    const QString inside = url(QStringLiteral("meshes/cube.mtl")).toString();
    EXPECT_TRUE(io->Exists(inside.toUtf8().constData()));
    EXPECT_NE(open(inside), nullptr);

    const QString climbing = url(QStringLiteral("meshes")).toString() + QStringLiteral("/../secret.txt");
    const QString absolute = url(QStringLiteral("secret.txt")).toString();
    const QString encodedDots = url(QStringLiteral("meshes")).toString() + QStringLiteral("/%2E%2E/secret.txt");
    for (const QString& name : {climbing, absolute, encodedDots}) {
        EXPECT_FALSE(io->Exists(name.toUtf8().constData())) << name.toStdString();
        EXPECT_EQ(open(name), nullptr) << name.toStdString();
    }
    EXPECT_TRUE(messages.contains(QStringLiteral("Refused to read")));
    // The folder itself is no file of the folder.
    EXPECT_EQ(open(url(QStringLiteral("meshes")).toString()), nullptr);
}

TEST_F(AssimpIOSystemTest, ConfinementFollowsSymbolicLinks)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("secret.txt")), "secret"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("meshes"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("secret.txt")), path(QStringLiteral("meshes/link.mtl"))));
    io->confineTo(url(QStringLiteral("meshes")));
    MessageCapture messages;
    EXPECT_EQ(open(url(QStringLiteral("meshes/link.mtl")).toString()), nullptr);
}

} // namespace
} // namespace Zdk
