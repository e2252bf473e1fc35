// Entries larger than one read piece: read with positioned reads while a pool
// thread hashes them, or through the library when the file is not laid out
// for that.
#include "ArchiveTestSupport.h"
#include "Hdf5ArchiveFixture.h"

#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/Hdf5Container.h"
#include "paintdata/archive/Hdf5RawExtents.h"
#include "zdkqt/MurmurHash.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace Zdk {
namespace {

using namespace ArchiveTesting;

constexpr int MiB = 1 << 20;
constexpr hsize_t kChunk = hdf5::kChunkSize;

QByteArray randomBytes(int size, unsigned seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 random(seed);
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

class Hdf5LargeEntryTest : public Hdf5ArchiveFixture {
protected:
    // A chunked byte dataset whose chunks are written in `order`, each
    // allocated where the file ends at that moment.
    static void writeChunksInOrder(hid_t file, const char* name, const QByteArray& bytes, const std::vector<hsize_t>& order,
                                   bool withChecksum)
    {
        const hsize_t extent = hsize_t(bytes.size());
        const hsize_t unlimited = H5S_UNLIMITED;
        const hid_t space = H5Screate_simple(1, &extent, &unlimited);
        const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
        H5Pset_chunk(creation, 1, &kChunk);
        const hid_t dataset = H5Dcreate2(file, name, H5T_STD_U8BE, space, H5P_DEFAULT, creation, H5P_DEFAULT);
        ASSERT_GE(dataset, 0);
        for (const hsize_t chunk : order) {
            const hsize_t start = chunk * kChunk;
            const hsize_t count = std::min<hsize_t>(kChunk, extent - start);
            const hid_t memory = H5Screate_simple(1, &count, nullptr);
            H5Sselect_hyperslab(space, H5S_SELECT_SET, &start, nullptr, &count, nullptr);
            ASSERT_GE(H5Dwrite(dataset, H5T_NATIVE_UCHAR, memory, space, H5P_DEFAULT, bytes.constData() + start), 0);
            H5Sclose(memory);
        }
        if (withChecksum) {
            std::uint64_t hash[2] = {};
            murmurHash3_x64_128(bytes.constData(), std::uint64_t(bytes.size()), kContentHashSeed, hash);
            const unsigned long long words[2] = {hash[0], hash[1]};
            const hsize_t two = 2;
            const hid_t attributeSpace = H5Screate_simple(1, &two, nullptr);
            const hid_t attribute = H5Acreate2(dataset, hdf5::kChecksumAttribute, H5T_STD_U64BE, attributeSpace, H5P_DEFAULT,
                                               H5P_DEFAULT);
            H5Awrite(attribute, H5T_NATIVE_ULLONG, words);
            H5Aclose(attribute);
            H5Sclose(attributeSpace);
        }
        H5Dclose(dataset);
        H5Pclose(creation);
        H5Sclose(space);
    }

    static std::vector<hsize_t> inOrder(const QByteArray& bytes)
    {
        std::vector<hsize_t> order((hsize_t(bytes.size()) + kChunk - 1) / kChunk);
        std::iota(order.begin(), order.end(), hsize_t(0));
        return order;
    }

};

TEST_F(Hdf5LargeEntryTest, LargeEntriesReadBackWhole)
{
    // Just past one piece, whole pieces, and a length that ends inside a chunk.
    const std::vector<int> sizes = {2 * MiB + 1, 4 * MiB, 5 * MiB + 3};
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        for (const int size : sizes) {
            const QUrl entry(QStringLiteral("layers/%1.bin").arg(size));
            ASSERT_TRUE(writeEntry(*archive, entry, randomBytes(size, unsigned(size))));
            // Read back from the file still open for writing.
            EXPECT_EQ(readEntry(*archive, entry), randomBytes(size, unsigned(size))) << size;
        }
    }
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    for (const int size : sizes) {
        const QUrl entry(QStringLiteral("layers/%1.bin").arg(size));
        EXPECT_EQ(readEntry(*archive, entry), randomBytes(size, unsigned(size))) << size;
        QIODevice* device = archive->open(entry, QIODevice::ReadOnly);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->readAll(), randomBytes(size, unsigned(size))) << size;
        archive->closeEntry(device);
    }
    EXPECT_FALSE(archive->isPotentiallyCorrupted());
}

TEST_F(Hdf5LargeEntryTest, ChangedByteOfALargeEntryIsReportedAsInvalidChecksum)
{
    const QByteArray original = randomBytes(5 * MiB + 3, 11);
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), original));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    // The first byte, the first of the second piece, and the last one.
    for (const int position : {0, 2 * MiB, original.size() - 1}) {
        const int patternStart = std::min(position, original.size() - 64);
        const int at = stored.indexOf(original.mid(patternStart, 64)) + (position - patternStart);
        ASSERT_GE(at, position - patternStart);
        QByteArray damaged = stored;
        damaged[at] = char(damaged[at] ^ 0x10);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        auto archive = openArchive(ArchiveAccessMode::ReadOnly);
        ASSERT_TRUE(archive);
        MessageCapture capture;
        EXPECT_FALSE(archive->readAll(relative("paint/document.bin"))) << position;
        EXPECT_EQ(archive->open(relative("paint/document.bin"), QIODevice::ReadOnly), nullptr) << position;
        EXPECT_TRUE(capture.contains(QStringLiteral("invalid checksum"))) << position;
        EXPECT_TRUE(archive->isPotentiallyCorrupted());
    }
}

TEST_F(Hdf5LargeEntryTest, TruncatedLargeEntryFailsWithoutCrashing)
{
    const QByteArray original = randomBytes(5 * MiB, 5);
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("document.bin"), original));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const int middle = int(file.readAll().indexOf(original.mid(3 * MiB, 64)));
    ASSERT_GT(middle, 0);
    ASSERT_TRUE(file.resize(middle));
    file.close();
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    if (!archive)
        return;
    EXPECT_FALSE(archive->readAll(relative("document.bin")));
}

// Chunks 1 and 2 trade places in the file while the first and the last lie
// where one run would put them, so only the chunk index tells the true order.
TEST_F(Hdf5LargeEntryTest, ChunksStoredOutOfOrderReadInTheirOrder)
{
    const QByteArray bytes = randomBytes(3 * MiB + 100, 3);
    std::vector<hsize_t> order = inOrder(bytes);
    std::swap(order[1], order[2]);
    withRawFile(
        [&](hid_t file) {
            writeChunksInOrder(file, "checked.bin", bytes, order, true);
            writeChunksInOrder(file, "foreign.bin", bytes, order, false);
        },
        true);
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    MessageCapture capture;
    EXPECT_EQ(readEntry(*archive, relative("checked.bin")), bytes);
    EXPECT_EQ(readEntry(*archive, relative("foreign.bin")), bytes);
    EXPECT_FALSE(capture.contains(QStringLiteral("invalid checksum")));
    EXPECT_FALSE(archive->isPotentiallyCorrupted());
}

// Chunks never written read as the fill value, which only the library knows:
// such entries are read through it.
TEST_F(Hdf5LargeEntryTest, EntriesWithUnwrittenChunksReadThroughTheLibrary)
{
    QByteArray sparse = randomBytes(3 * MiB, 9);
    std::vector<hsize_t> order = inOrder(sparse);
    order.erase(order.begin() + 5);
    std::fill(sparse.begin() + 5 * kChunk, sparse.begin() + 6 * kChunk, '\0');
    const QByteArray padding = randomBytes(MiB, 10);
    withRawFile(
        [&](hid_t file) {
            writeChunksInOrder(file, "sparse.bin", sparse, order, true);
            // The archive refuses entries longer than the file.
            writeChunksInOrder(file, "padding.bin", padding, inOrder(padding), false);
        },
        true);
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_EQ(readEntry(*archive, relative("sparse.bin")), sparse);
    EXPECT_FALSE(archive->isPotentiallyCorrupted());
}

// The chunk index is outside data: a chunk recorded as longer than the
// dataset's chunks must not be read into a place sized for one.
TEST_F(Hdf5LargeEntryTest, ChunkRecordedLongerThanItsDatasetsChunksIsNotReadIntoPlace)
{
    // The last chunk, which ends where the entry's buffer ends.
    const QByteArray bytes = randomBytes(3 * MiB, 6);
    std::vector<hsize_t> order = inOrder(bytes);
    order.pop_back();
    withRawFile(
        [&](hid_t file) {
            writeChunksInOrder(file, "long.bin", bytes, order, true);
            const hid_t dataset = H5Dopen2(file, "long.bin", H5P_DEFAULT);
            ASSERT_GE(dataset, 0);
            const hsize_t offset = hsize_t(bytes.size()) - kChunk;
            const QByteArray doubled = bytes.right(int(kChunk)) + randomBytes(16 * int(kChunk), 7);
            ASSERT_GE(H5Dwrite_chunk(dataset, H5P_DEFAULT, 0, &offset, std::size_t(doubled.size()), doubled.constData()), 0);
            H5Dclose(dataset);
        },
        true);
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    MessageCapture capture;
    const auto read = archive->readAll(relative("long.bin"));
    if (read) {
        const QByteArray got = bytesOf(*read);
        EXPECT_TRUE(got == bytes) << got.size() << " bytes, first difference at "
                                  << std::mismatch(got.begin(), got.end(), bytes.begin(), bytes.end()).first - got.begin();
    }
    const auto listed = archive->readAll(QList<QUrl>{relative("long.bin")});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].has_value(), read.has_value());
}

// A file written whole keeps the library's metadata out of the way of the
// chunks, so that each large entry lies in one run and reads with a few large
// reads; an entry replaced by one of the same length in such a file takes the
// space of the old one, in one run again.
TEST_F(Hdf5LargeEntryTest, EntriesOfAFileWrittenWholeLieInOneRun)
{
    const QByteArray first = randomBytes(8 * MiB + 5, 1);
    const QByteArray second = randomBytes(9 * MiB, 2);
    const QByteArray firstChanged = randomBytes(8 * MiB + 5, 3);
    const auto writeWhole = [&](const QByteArray& a, const QByteArray& b) {
        Hdf5Archive archive(url, ArchiveAccessMode::ReadWrite, hdf5::WritePattern::WholeFile);
        ASSERT_TRUE(archive.registerArchive());
        ASSERT_TRUE(writeEntry(archive, relative("layers/a.bin"), a));
        ASSERT_TRUE(writeEntry(archive, relative("layers/b.bin"), b));
    };
    const auto runsOf = [&](const char* name) {
        int runs = -1;
        withRawFile([&](hid_t file) {
            const hid_t dataset = H5Dopen2(file, name, H5P_DEFAULT);
            ASSERT_GE(dataset, 0);
            haddr_t next = HADDR_UNDEF;
            runs = 0;
            for (hsize_t offset = 0;; offset += kChunk) {
                unsigned filters = 0;
                haddr_t address = HADDR_UNDEF;
                hsize_t stored = 0;
                if (H5Dget_chunk_info_by_coord(dataset, &offset, &filters, &address, &stored) < 0 || address == HADDR_UNDEF)
                    break;
                runs += address != next;
                next = address + stored;
            }
            H5Dclose(dataset);
        });
        return runs;
    };
    writeWhole(first, second);
    EXPECT_EQ(runsOf("layers/a.bin"), 1);
    EXPECT_EQ(runsOf("layers/b.bin"), 1);
    const qint64 size = QFileInfo(path).size();
    writeWhole(firstChanged, second);
    EXPECT_EQ(runsOf("layers/a.bin"), 1);
    EXPECT_EQ(runsOf("layers/b.bin"), 1);
    EXPECT_LE(QFileInfo(path).size(), size + qint64(kChunk)) << "the replaced entry did not take the old one's space";
    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    EXPECT_EQ(readEntry(*archive, relative("layers/a.bin")), firstChanged);
    EXPECT_EQ(readEntry(*archive, relative("layers/b.bin")), second);
}

// A list read checks each entry while reading the next ones; every entry
// comes back as a read of it alone would give it, whatever happens to the
// others: chunks out of order, damage, absence, a path outside the archive.
TEST_F(Hdf5LargeEntryTest, ListOfEntriesReadsEachAsAReadOfItAlone)
{
    const QByteArray outOfOrder = randomBytes(3 * MiB + 100, 3);
    std::vector<hsize_t> order = inOrder(outOfOrder);
    std::swap(order[1], order[2]);
    withRawFile([&](hid_t file) { writeChunksInOrder(file, "shuffled.bin", outOfOrder, order, true); }, true);
    const QByteArray large = randomBytes(5 * MiB + 3, 4);
    const QByteArray damaged = randomBytes(4 * MiB, 5);
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("large.bin"), large));
        ASSERT_TRUE(writeEntry(*archive, relative("damaged.bin"), damaged));
        ASSERT_TRUE(writeEntry(*archive, relative("small.bin"), "small"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 at = file.readAll().indexOf(damaged.mid(3 * MiB, 64));
    ASSERT_GT(at, 0);
    file.seek(at);
    file.write(QByteArray(1, char(damaged[3 * MiB] ^ 0x20)));
    file.close();

    auto archive = openArchive(ArchiveAccessMode::ReadOnly);
    ASSERT_TRUE(archive);
    const QList<QUrl> urls = {relative("large.bin"), relative("damaged.bin"), relative("missing.bin"),
                              relative("shuffled.bin"), QUrl(QStringLiteral("../outside.bin")), relative("small.bin")};
    const std::vector<std::optional<QByteArray>> expected = {large, std::nullopt, std::nullopt, outOfOrder,
                                                             std::nullopt, QByteArray("small")};
    MessageCapture capture;
    const auto entries = archive->readAll(urls);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].has_value(), expected[i].has_value()) << urls[qsizetype(i)].toString().toStdString();
        if (entries[i]) {
            EXPECT_EQ(bytesOf(*entries[i]), *expected[i]) << urls[qsizetype(i)].toString().toStdString();
        }
    }
    EXPECT_TRUE(capture.contains(QStringLiteral("appears to be corrupted. Cannot read 'damaged.bin'")));
    EXPECT_TRUE(archive->isPotentiallyCorrupted());
}

} // namespace
} // namespace Zdk
