#include "paintdata/archive/PipelinedChecksum.h"
#include "zdkqt/MurmurHash.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <random>
#include <vector>

namespace Zdk {
namespace {

std::vector<std::uint8_t> randomBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 random(17);
    for (std::uint8_t& byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

std::array<std::uint64_t, 2> wholeHash(const std::vector<std::uint8_t>& bytes)
{
    std::array<std::uint64_t, 2> hash{};
    murmurHash3_x64_128(bytes.data(), bytes.size(), kContentHashSeed, hash.data());
    return hash;
}

// Lands the buffer in pieces of random lengths, as reads would.
std::array<std::uint64_t, 2> hashWhileLanding(const std::vector<std::uint8_t>& bytes, unsigned seed)
{
    PipelinedChecksum checksum(bytes.data(), kContentHashSeed);
    std::mt19937 random(seed);
    std::size_t landed = 0;
    while (landed < bytes.size()) {
        landed = std::min(bytes.size(), landed + random() % 100000);
        checksum.landed(landed);
    }
    return checksum.finish();
}

TEST(PipelinedChecksumTest, GivesTheHashOfTheWholeBuffer)
{
    const auto bytes = randomBytes(3'000'017);
    for (unsigned seed = 0; seed < 5; ++seed)
        EXPECT_EQ(hashWhileLanding(bytes, seed), wholeHash(bytes)) << seed;
    const std::vector<std::uint8_t> none;
    EXPECT_EQ(hashWhileLanding(none, 0), wholeHash(none));
}

// Every pool thread busy: the owner hashes on its own when it finishes.
TEST(PipelinedChecksumTest, FinishesWhileThePoolIsBusy)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::vector<std::future<void>> started;
    for (int i = 0; i < pool->maxThreadCount(); ++i) {
        auto running = std::make_shared<std::promise<void>>();
        started.push_back(running->get_future());
        pool->start([running, released] {
            running->set_value();
            released.wait();
        });
    }
    for (auto& future : started)
        future.wait();

    const auto bytes = randomBytes(1'000'000);
    EXPECT_EQ(hashWhileLanding(bytes, 1), wholeHash(bytes));
    // Abandoned half-way while no thread took the work up.
    {
        PipelinedChecksum abandoned(bytes.data(), kContentHashSeed);
        abandoned.landed(500'000);
    }
    release.set_value();
    pool->waitForDone();
}

TEST(PipelinedChecksumTest, AbandonedHashingStopsBeforeTheBufferGoes)
{
    for (int round = 0; round < 20; ++round) {
        auto bytes = std::make_unique<std::vector<std::uint8_t>>(randomBytes(4'000'000));
        {
            PipelinedChecksum abandoned(bytes->data(), kContentHashSeed);
            abandoned.landed(bytes->size() / 2 + std::size_t(round));
        }
        bytes.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace Zdk
