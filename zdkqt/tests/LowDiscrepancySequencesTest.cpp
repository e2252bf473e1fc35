#include "zdkqt/LowDiscrepancySequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(R2SequenceTest, StartsAtTheCentreAndAdvancesByThePlasticConstants)
{
    EXPECT_EQ(Zdk::r2SequencePoint(0), Eigen::Vector2f(0.5f, 0.5f));
    EXPECT_NEAR(Zdk::r2SequencePoint(1).x(), 0.25487769f, 1e-6f);
    EXPECT_NEAR(Zdk::r2SequencePoint(1).y(), 0.06984031f, 1e-6f);
    EXPECT_NEAR(Zdk::r2SequencePoint(2).x(), 0.00975538f, 1e-6f);
    EXPECT_NEAR(Zdk::r2SequencePoint(2).y(), 0.63968062f, 1e-6f);
}

// Low discrepancy: the first N points leave no cell of an N-cell grid far
// more crowded than others, and stay inside the unit square.
TEST(R2SequenceTest, FirstPointsCoverTheSquareEvenly)
{
    constexpr int kSide = 16;
    std::vector<int> cells(kSide * kSide, 0);
    for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
        const Eigen::Vector2f p = Zdk::r2SequencePoint(i);
        ASSERT_GE(p.minCoeff(), 0.0f);
        ASSERT_LT(p.maxCoeff(), 1.0f);
        ++cells[int(p.y() * kSide) * kSide + int(p.x() * kSide)];
    }
    EXPECT_LE(*std::max_element(cells.begin(), cells.end()), 3);
    EXPECT_LE(std::count(cells.begin(), cells.end(), 0), kSide * kSide / 3);
}

TEST(GoldenRatioSequenceTest, ValuesAndWrapAround)
{
    EXPECT_NEAR(Zdk::goldenRatioSequence(0), 0.618034f, 1e-6f);
    EXPECT_NEAR(Zdk::goldenRatioSequence(1), 0.236068f, 1e-6f);
    EXPECT_NEAR(Zdk::goldenRatioSequence(2), 0.854102f, 1e-6f);
    // index + 1 wraps to 0 in 32 bits.
    EXPECT_EQ(Zdk::goldenRatioSequence(0xffffffffu), 0.0f);
}

} // namespace
