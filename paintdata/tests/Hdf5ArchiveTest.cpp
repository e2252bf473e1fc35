#include "ArchiveTestSupport.h"
#include "Hdf5ArchiveFixture.h"

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/Hdf5Container.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace Zdk {
namespace {

using namespace ArchiveTesting;

QByteArray patterned(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

class Hdf5ArchiveTest : public Hdf5ArchiveFixture {
protected:
    Hdf5ArchiveTest() : Hdf5ArchiveFixture(QStringLiteral("projects/project.wmr")) {}

    std::uint8_t storedSanityFlags()
    {
        std::uint8_t flags = 0xff;
        QMutexLocker locker(&hdf5::hdf5Mutex());
        const hid_t file = H5Fopen(path.toUtf8().constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
        if (file >= 0) {
            flags = hdf5::readSanityFlags(file);
            H5Fclose(file);
        }
        return flags;
    }

    void writeRawDataset(hid_t location, const char* name, const QByteArray& bytes, hid_t creation = H5P_DEFAULT)
    {
        const hsize_t extent = hsize_t(bytes.size());
        const hid_t space = H5Screate_simple(1, &extent, nullptr);
        const hid_t dataset = H5Dcreate2(location, name, H5T_STD_U8LE, space, H5P_DEFAULT, creation, H5P_DEFAULT);
        ASSERT_GE(dataset, 0);
        if (!bytes.isEmpty()) {
            ASSERT_GE(H5Dwrite(dataset, H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.constData()), 0);
        }
        H5Dclose(dataset);
        H5Sclose(space);
    }

};

TEST_F(Hdf5ArchiveTest, ContainerLayoutAsAnotherToolSeesIt)
{
    const QString h5dump = QStandardPaths::findExecutable(QStringLiteral("h5dump"));
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), patterned(100, 1)));
        ASSERT_TRUE(writeEntry(*archive, relative("contiguous.bin"), patterned(32768, 2)));
        ASSERT_TRUE(writeEntry(*archive, relative("chunked.bin"), patterned(32769, 3)));
        ASSERT_TRUE(writeEntry(*archive, relative("empty.bin"), QByteArray()));
        archive->writeMetadata(relative("paint/document.bin"), {{QStringLiteral("k"), 1}});
        EXPECT_EQ(storedSanityFlags(), hdf5::NotClosedProperly);
    }
    EXPECT_EQ(storedSanityFlags(), 0);
    if (h5dump.isEmpty())
        GTEST_SKIP() << "h5dump is not installed";

    QProcess dump;
    dump.start(h5dump, {QStringLiteral("-H"), QStringLiteral("-p"), path});
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QString header = QString::fromUtf8(dump.readAllStandardOutput()).simplified();
    const QStringList expected = {
        QStringLiteral("ATTRIBUTE \"sanity_flags\" { DATATYPE H5T_STD_U8BE DATASPACE SIMPLE { ( 1 ) / ( 1 ) } }"),
        QStringLiteral("DATASET \"chunked.bin\" { DATATYPE H5T_STD_U8BE DATASPACE SIMPLE { ( 32769 ) / ( H5S_UNLIMITED ) } "
                       "STORAGE_LAYOUT { CHUNKED ( 65536 )"),
        QStringLiteral("DATASET \"contiguous.bin\" { DATATYPE H5T_STD_U8BE DATASPACE SIMPLE { ( 32768 ) / ( 32768 ) } "
                       "STORAGE_LAYOUT { CONTIGUOUS"),
        QStringLiteral("DATASET \"empty.bin\" { DATATYPE H5T_STD_U8BE DATASPACE SIMPLE { ( 0 ) / ( 0 ) }"),
        QStringLiteral("GROUP \"paint\" { GROUP \".zdk_meta\" { DATASET \"document.bin\""),
        QStringLiteral("DATASET \"document.bin\" { DATATYPE H5T_STD_U8BE DATASPACE SIMPLE { ( 100 ) / ( 100 ) }"),
        QStringLiteral("ATTRIBUTE \"m3_x64_128\" { DATATYPE H5T_STD_U64BE DATASPACE SIMPLE { ( 2 ) / ( 2 ) } }"),
    };
    for (const QString& part : expected)
        EXPECT_TRUE(header.contains(part)) << part.toStdString() << "\nin: " << header.toStdString();
    EXPECT_FALSE(header.contains(QStringLiteral("zdk_incoming")));
    EXPECT_FALSE(header.contains(QStringLiteral("FILTERS { COMPRESSION")));
}

TEST_F(Hdf5ArchiveTest, ChangedByteIsReportedAsInvalidChecksum)
{
    const QByteArray original = patterned(5000, 'A');
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), original));
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray content = file.readAll();
        const int at = content.indexOf(original.mid(1000, 64));
        ASSERT_GE(at, 0);
        content[at] = char(content[at] ^ 0x01);
        file.seek(0);
        file.write(content);
    }
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    MessageCapture capture;
    EXPECT_TRUE(archive->containsPath(relative("paint/document.bin")));
    EXPECT_FALSE(archive->readAll(relative("paint/document.bin")));
    EXPECT_EQ(archive->open(relative("paint/document.bin"), QIODevice::ReadOnly), nullptr);
    EXPECT_TRUE(capture.contains(QStringLiteral("invalid checksum")));
    EXPECT_TRUE(capture.contains(QStringLiteral("appears to be corrupted. Cannot read 'paint/document.bin'")));
    EXPECT_TRUE(archive->isPotentiallyCorrupted());
    // A prefix read is not checked, and ends before the damage.
    const auto prefix = archive->readAll(relative("paint/document.bin"), 8);
    ASSERT_TRUE(prefix);
    EXPECT_EQ(bytesOf(*prefix), original.left(8));
}

// Found by fuzzing: with the name of its checksum damaged, an entry passed
// for another tool's dataset and its bytes were returned unchecked.
TEST_F(Hdf5ArchiveTest, EntryThatLostItsChecksumIsCorrupt)
{
    const QByteArray original = patterned(5000, 'C');
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"name of the checksum changed",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray content = file.readAll();
             const int at = content.indexOf(hdf5::kChecksumAttribute);
             ASSERT_GE(at, 0);
             content[at + 1] = '4';
             file.seek(0);
             file.write(content);
         }},
        {"checksum removed",
         [&] { withRawFile([](hid_t file) { H5Adelete_by_name(file, "document.bin", hdf5::kChecksumAttribute, H5P_DEFAULT); }); }},
    };
    for (const Case& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        QFile::remove(path);
        {
            auto archive = openArchive(ArchiveAccessMode::ReadWrite);
            ASSERT_TRUE(archive);
            ASSERT_TRUE(writeEntry(*archive, relative("document.bin"), original));
        }
        damaged.damage();
        auto archive = openArchive(ArchiveAccessMode::ReadOnly);
        ASSERT_TRUE(archive);
        MessageCapture capture;
        EXPECT_FALSE(archive->readAll(relative("document.bin")));
        EXPECT_TRUE(capture.contains(QStringLiteral("invalid checksum")));
        EXPECT_TRUE(archive->isPotentiallyCorrupted());
    }
}

TEST_F(Hdf5ArchiveTest, DatasetsOfOtherToolsReadWithoutChecksum)
{
    withRawFile(
        [&](hid_t file) {
            writeRawDataset(file, "foreign.bin", "plain bytes");
            writeRawDataset(file, "empty.bin", QByteArray());
        },
        true);
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_EQ(readEntry(*archive, relative("foreign.bin")), QByteArray("plain bytes"));
    EXPECT_EQ(readEntry(*archive, relative("empty.bin")), QByteArray());
    EXPECT_FALSE(archive->isPotentiallyCorrupted());
}

TEST_F(Hdf5ArchiveTest, ContainersReachingOutsideAreRefused)
{
    // An external link anywhere, even where no entry leads.
    withRawFile(
        [&](hid_t file) {
            const hid_t group = H5Gcreate2(file, "unused", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
            H5Lcreate_external("/etc/other.h5", "/x", group, "link", H5P_DEFAULT, H5P_DEFAULT);
            H5Gclose(group);
        },
        true);
    {
        Hdf5Archive archive(url, ArchiveAccessMode::ReadOnly);
        try {
            archive.registerArchive();
            ADD_FAILURE() << "an external link was accepted";
        } catch (const external_link_error& error) {
            EXPECT_EQ(std::string(error.what()), "Potentially malicious archive detected: " + path.toStdString());
        }
        EXPECT_FALSE(archive.isRegistered());
    }

    // Raw data kept in another file, and a virtual dataset mapping one.
    const QString outside = temp.path() + QStringLiteral("/outside.bin");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret data");
    }
    withRawFile(
        [&](hid_t file) {
            const hid_t external = H5Pcreate(H5P_DATASET_CREATE);
            H5Pset_external(external, outside.toUtf8().constData(), 0, 11);
            writeRawDataset(file, "external.bin", QByteArray(11, 0), external);
            H5Pclose(external);

            const hsize_t extent = 11;
            const hid_t space = H5Screate_simple(1, &extent, nullptr);
            const hid_t virtualLayout = H5Pcreate(H5P_DATASET_CREATE);
            H5Pset_virtual(virtualLayout, space, "other.h5", "/data", space);
            const hid_t dataset = H5Dcreate2(file, "virtual.bin", H5T_STD_U8LE, space, H5P_DEFAULT, virtualLayout, H5P_DEFAULT);
            ASSERT_GE(dataset, 0);
            H5Dclose(dataset);
            H5Pclose(virtualLayout);
            H5Sclose(space);
        },
        true);
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_THROW(archive->readAll(relative("external.bin")), external_link_error);
    EXPECT_THROW(archive->open(relative("virtual.bin"), QIODevice::ReadOnly), external_link_error);
}

TEST_F(Hdf5ArchiveTest, SanityFlagsRecordUncleanEnds)
{
    withRawFile([&](hid_t file) { hdf5::writeSanityFlags(file, hdf5::NotClosedProperly); }, true);
    {
        MessageCapture capture;
        auto archive = openArchive(ArchiveAccessMode::ReadOnly);
        ASSERT_TRUE(archive);
        EXPECT_TRUE(capture.contains(QStringLiteral("was not closed properly and is potentially corrupted")));
    }
    EXPECT_EQ(storedSanityFlags(), hdf5::NotClosedProperly);
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        EXPECT_EQ(storedSanityFlags(), hdf5::NotClosedProperly | hdf5::MarkedCorrupted);
    }
    EXPECT_EQ(storedSanityFlags(), hdf5::MarkedCorrupted);
    MessageCapture capture;
    EXPECT_TRUE(openArchive(ArchiveAccessMode::ReadOnly));
    EXPECT_TRUE(capture.contains(QStringLiteral("is potentially corrupted")));
    EXPECT_FALSE(capture.contains(QStringLiteral("not closed properly")));
}

TEST_F(Hdf5ArchiveTest, MalformedAttributesAreReplacedOrRejected)
{
    withRawFile(
        [&](hid_t file) {
            const hsize_t four = 4;
            const hid_t space = H5Screate_simple(1, &four, nullptr);
            const hid_t flags = H5Acreate2(file, hdf5::kSanityFlagsAttribute, H5T_STD_U8BE, space, H5P_DEFAULT, H5P_DEFAULT);
            const unsigned char values[4] = {0, 0, 0, 0};
            H5Awrite(flags, H5T_NATIVE_UCHAR, values);
            H5Aclose(flags);
            writeRawDataset(file, "odd.bin", "abc");
            const hid_t dataset = H5Dopen2(file, "odd.bin", H5P_DEFAULT);
            const hid_t checksum = H5Acreate2(dataset, hdf5::kChecksumAttribute, H5T_STD_U64BE, space, H5P_DEFAULT, H5P_DEFAULT);
            const unsigned long long words[4] = {1, 2, 3, 4};
            H5Awrite(checksum, H5T_NATIVE_ULLONG, words);
            H5Aclose(checksum);
            H5Dclose(dataset);
            H5Sclose(space);
        },
        true);
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        EXPECT_FALSE(archive->readAll(relative("odd.bin")));
        EXPECT_TRUE(archive->isPotentiallyCorrupted());
    }
    EXPECT_EQ(storedSanityFlags(), 0);
}

TEST_F(Hdf5ArchiveTest, DamagedAndForeignFilesDoNotOpen)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    {
        MessageCapture capture;
        writeFile(QByteArray("\x89HDF\r\r\n\x1a", 8) + QByteArray(600, '\0'));
        EXPECT_FALSE(openArchive(ArchiveAccessMode::ReadOnly));
        EXPECT_TRUE(capture.contains(QStringLiteral("processed as a text file and is irremediably corrupted")));
    }
    {
        MessageCapture capture;
        writeFile(QByteArray("PK\x03\x04 not a container") + QByteArray(600, 'x'));
        EXPECT_FALSE(openArchive(ArchiveAccessMode::ReadWrite));
        EXPECT_FALSE(capture.contains(QStringLiteral("text file")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("PK"));
    }
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("-folder")));
    EXPECT_FALSE(Hdf5Archive(QUrl::fromLocalFile(path + QStringLiteral("-folder")), ArchiveAccessMode::ReadWrite).isValid());
}

TEST_F(Hdf5ArchiveTest, TruncatedContainersFailWithoutCrashing)
{
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(writeEntry(*archive, QUrl(QStringLiteral("g%1/e.bin").arg(i)), patterned(20000 + i * 9000, char(i))));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    for (const int length : {whole.size() * 3 / 4, whole.size() / 2, 3000, 200}) {
        QFile truncated(path);
        ASSERT_TRUE(truncated.open(QIODevice::WriteOnly | QIODevice::Truncate));
        truncated.write(whole.left(length));
        truncated.close();
        auto archive = openArchive(ArchiveAccessMode::ReadOnly);
        if (!archive)
            continue;
        for (int i = 0; i < 8; ++i) {
            const QUrl entry(QStringLiteral("g%1/e.bin").arg(i));
            const auto bytes = readEntry(*archive, entry);
            if (bytes) {
                EXPECT_EQ(*bytes, patterned(20000 + i * 9000, char(i)));
            }
        }
    }
}

TEST_F(Hdf5ArchiveTest, HugeDeclaredExtentIsRefusedWithoutAllocating)
{
    withRawFile(
        [&](hid_t file) {
            const hsize_t extent = hsize_t(1) << 40;
            const hid_t space = H5Screate_simple(1, &extent, nullptr);
            const hid_t dataset = H5Dcreate2(file, "huge.bin", H5T_STD_U8LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
            ASSERT_GE(dataset, 0);
            H5Dclose(dataset);
            H5Sclose(space);
        },
        true);
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->readAll(relative("huge.bin")));
    EXPECT_EQ(archive->open(relative("huge.bin"), QIODevice::ReadOnly), nullptr);
    EXPECT_TRUE(archive->isPotentiallyCorrupted());
}

TEST_F(Hdf5ArchiveTest, FailedReplacementKeepsTheOldEntry)
{
    auto archive = openArchive(ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(archive);
    const QByteArray old = patterned(50000, 'o');
    ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), old));

    // The file may not grow any further: the new entry cannot be stored.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = limit;
    tight.rlim_cur = rlim_t(QFileInfo(path).size() + 4096);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool stored = writeEntry(*archive, relative("paint/document.bin"), patterned(4 << 20, 'n'));
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(stored);
    EXPECT_EQ(readEntry(*archive, relative("paint/document.bin")), old);
    ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), "after"));
    archive.reset();
    archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_EQ(readEntry(*archive, relative("paint/document.bin")), QByteArray("after"));
}

TEST_F(Hdf5ArchiveTest, EntriesReplaceGroupsAndDanglingLinksStay)
{
    withRawFile([&](hid_t file) { H5Lcreate_soft("/nowhere", file, "dangling", H5P_DEFAULT, H5P_DEFAULT); }, true);
    auto archive = openArchive(ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->containsPath(relative("dangling")));
    EXPECT_FALSE(writeEntry(*archive, relative("dangling"), "x"));

    ASSERT_TRUE(writeEntry(*archive, relative("a/b/c"), "deep"));
    EXPECT_TRUE(archive->containsPath(relative("a/b")));
    EXPECT_FALSE(archive->readAll(relative("a/b")));
    ASSERT_TRUE(writeEntry(*archive, relative("a"), "flat"));
    EXPECT_EQ(readEntry(*archive, relative("a")), QByteArray("flat"));
    EXPECT_FALSE(archive->containsPath(relative("a/b/c")));
    archive.reset();

    withRawFile([&](hid_t file) {
        EXPECT_GT(H5Lexists(file, "dangling", H5P_DEFAULT), 0);
        EXPECT_EQ(hdf5::datasetPaths(file), QStringList{QStringLiteral("a")});
    });
}

TEST_F(Hdf5ArchiveTest, ModesDecideHowTheFileIsOpened)
{
    EXPECT_FALSE(openArchive(ArchiveAccessMode::ReadOnly));
    EXPECT_FALSE(QFileInfo::exists(path));
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("x.bin"), "x"));
    }
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_EQ(storedSanityFlags(), 0);
    EXPECT_EQ(archive->open(relative("y.bin"), QIODevice::WriteOnly), nullptr);

    ASSERT_TRUE(archive->setAccessMode(ArchiveAccessMode::ReadWrite));
    EXPECT_EQ(storedSanityFlags(), hdf5::NotClosedProperly);
    ASSERT_TRUE(writeEntry(*archive, relative("y.bin"), "y"));
    QIODevice* device = archive->open(relative("x.bin"), QIODevice::ReadWrite);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->size(), 0);
    EXPECT_TRUE(archive->closeEntry(device));
    EXPECT_EQ(readEntry(*archive, relative("x.bin")), QByteArray());

    archive->clear();
    EXPECT_FALSE(archive->containsPath(relative("y.bin")));
    EXPECT_EQ(storedSanityFlags(), hdf5::NotClosedProperly);
    ASSERT_TRUE(archive->setAccessMode(ArchiveAccessMode::ReadOnly));
    EXPECT_EQ(storedSanityFlags(), 0);
    archive->clear();
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Hdf5ArchiveTest, ReadDeviceSeesTheEntryAsItWasWhenOpened)
{
    auto archive = openArchive(ArchiveAccessMode::ReadWrite);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(writeEntry(*archive, relative("e.bin"), "first"));
    QIODevice* reader = archive->open(relative("e.bin"), QIODevice::ReadOnly);
    ASSERT_NE(reader, nullptr);
    QIODevice* writer = archive->open(relative("e.bin"), QIODevice::WriteOnly);
    ASSERT_NE(writer, nullptr);
    writer->write("second");
    EXPECT_EQ(readEntry(*archive, relative("e.bin")), QByteArray("first"));
    EXPECT_TRUE(archive->closeEntry(writer));
    EXPECT_EQ(reader->readAll(), QByteArray("first"));
    EXPECT_TRUE(archive->closeEntry(reader));
    EXPECT_EQ(readEntry(*archive, relative("e.bin")), QByteArray("second"));
}

} // namespace
} // namespace Zdk
