#include "paintdata/archive/AlignedByteBuffer.h"
#include "paintdata/archive/CompressedAlignedBuffer.h"
#include "paintdata/archive/ZAVException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace Zdk {
namespace {

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

// Random bytes followed by zeros: compresses to about `percent` % of its size.
std::vector<std::uint8_t> partlyRandom(std::size_t size, int percent, unsigned seed)
{
    std::vector<std::uint8_t> bytes = randomBytes(size, seed);
    std::fill(bytes.begin() + std::ptrdiff_t(size * std::size_t(percent) / 100), bytes.end(), 0);
    return bytes;
}

TEST(AlignedByteBufferTest, ResizeKeepsEqualSizesAndFreesOnZero)
{
    AlignedByteBuffer buffer;
    buffer.resize(100);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 64, 0u);
    std::memset(buffer.data(), 7, 100);
    const std::uint8_t* block = buffer.data();
    buffer.resize(100);
    EXPECT_EQ(buffer.data(), block);
    EXPECT_EQ(buffer.data()[99], 7);
    buffer.resize(0);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    buffer.resize(10, 4096);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 4096, 0u);
}

TEST(AlignedByteBufferTest, AssignRowsPacksStridedRows)
{
    std::vector<std::uint8_t> source(24);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i);
    AlignedByteBuffer buffer;
    buffer.assignRows(source.data(), 4, 8, 3);
    ASSERT_EQ(buffer.size(), 12u);
    const std::vector<std::uint8_t> expected = {0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19};
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.data(), buffer.data() + 12), expected);

    AlignedByteBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(moved.size(), 12u);
}

TEST(CompressionTest, IncompressibleDataStaysUncompressed)
{
    const auto bytes = randomBytes(1000, 1);
    CompressionScratch scratch;
    EXPECT_FALSE(scratch.compress(bytes.data(), bytes.size(), CompressionKind::Lz4, 0));
    EXPECT_EQ(scratch.compressedLength(), 0u);
    EXPECT_EQ(scratch.uncompressedSize(), 0u);

    CompressedAlignedBuffer block;
    block.compressFrom(bytes.data(), bytes.size(), CompressionKind::Lz4);
    EXPECT_EQ(block.kind(), CompressionKind::None);
    ASSERT_EQ(block.bytes().size(), 1000u);
    std::vector<std::uint8_t> restored(1000);
    EXPECT_TRUE(block.decompressTo(restored.data()));
    EXPECT_EQ(restored, bytes);
}

TEST(CompressionTest, ZerosCompressAndRestoreWithBothCompressors)
{
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    for (const CompressionKind kind : {CompressionKind::Lz4, CompressionKind::Lz4Hc}) {
        CompressedAlignedBuffer block;
        block.compressFrom(zeros.data(), zeros.size(), kind);
        EXPECT_EQ(block.kind(), kind);
        EXPECT_EQ(block.uncompressedSize(), 1048576u);
        EXPECT_LT(block.bytes().size(), 10000u);
        std::vector<std::uint8_t> restored(zeros.size(), 0xff);
        EXPECT_TRUE(block.decompressTo(restored.data()));
        EXPECT_EQ(restored, zeros);

        CompressedAlignedBuffer moved(std::move(block));
        EXPECT_EQ(block.kind(), CompressionKind::None);
        EXPECT_EQ(block.bytes().size(), 0u);
        EXPECT_EQ(block.uncompressedSize(), 0u);
        moved.reset();
        EXPECT_EQ(moved.kind(), CompressionKind::None);
        EXPECT_EQ(moved.bytes().data(), nullptr);
    }
}

TEST(CompressionTest, CapacityDecidesWhetherCompressionPays)
{
    CompressionScratch scratch;
    // About 60 % and 40 % of the input after compression, against half of it.
    const auto poor = partlyRandom(1 << 16, 60, 2);
    const auto good = partlyRandom(1 << 16, 40, 3);
    EXPECT_FALSE(scratch.compress(poor.data(), poor.size(), CompressionKind::Lz4, poor.size() / 2));
    ASSERT_TRUE(scratch.compress(good.data(), good.size(), CompressionKind::Lz4, good.size() / 2));
    EXPECT_LE(scratch.compressedLength(), good.size() / 2);

    std::vector<std::uint8_t> restored(good.size());
    EXPECT_EQ(CompressionScratch::decompressBlock(restored.data(), restored.size(), CompressionKind::Lz4Hc,
                                                  scratch.work().data(), scratch.compressedLength()),
              std::int64_t(good.size()));
    EXPECT_EQ(restored, good);
    // A damaged block is refused, never written past the destination.
    std::vector<std::uint8_t> damaged(scratch.work().data(), scratch.work().data() + scratch.compressedLength());
    damaged[0] = 0xff;
    EXPECT_LT(CompressionScratch::decompressBlock(restored.data(), 100, CompressionKind::Lz4, damaged.data(), damaged.size()), 0);
}

TEST(CompressionTest, OversizedInputAndUnknownKindsChangeNothing)
{
    CompressionScratch scratch;
    const std::uint8_t byte = 0;
    // The size check comes before LZ4 reads anything.
    EXPECT_FALSE(scratch.compress(&byte, CompressionScratch::kMaxInputSize + 1, CompressionKind::Lz4, 0));

    CompressedAlignedBuffer block;
    const std::vector<std::uint8_t> bytes(64, 9);
    block.compressFrom(bytes.data(), bytes.size(), CompressionKind::None);
    block.compressFrom(bytes.data(), 10, CompressionKind(5));
    EXPECT_EQ(block.kind(), CompressionKind::None);
    EXPECT_EQ(block.uncompressedSize(), 64u);
}

TEST(ZAVExceptionTest, CopiesShareTheStaticMessage)
{
    static const char* const message = "couldn't init CZub";
    try {
        throw ZAVException(message);
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), message);
        const ZAVException copy(static_cast<const ZAVException&>(error));
        EXPECT_EQ(copy.what(), message);
    }
}

} // namespace
} // namespace Zdk
