#include "gl/base/GlHash.h"
#include "gl/base/StageSource.h"

#include <gtest/gtest.h>

namespace Zdk::NYLpp {
namespace {

TEST(StageSourceTest, SingleRunsPassThroughAndListsJoinWithoutSeparator)
{
    std::string scratch = "untouched";
    const char* one[] = {"void main() {}"};
    auto [text, length] = StageSource(CStringList{std::begin(one), std::end(one)}).text(scratch);
    EXPECT_EQ(text, one[0]);
    EXPECT_EQ(length, 14u);
    EXPECT_EQ(scratch, "untouched");

    const char* two[] = {"#version 330\n", "void main() {}"};
    auto [joined, joinedLength] = StageSource(CStringList{std::begin(two), std::end(two)}).text(scratch);
    EXPECT_EQ(std::string(joined, joinedLength), "#version 330\nvoid main() {}");
    EXPECT_EQ(joined, scratch.data());

    const SourcePiece pieces[] = {SourcePiece::literal("a"), SourcePiece::transient("bc")};
    auto [p, pl] = StageSource(PieceList{std::begin(pieces), std::end(pieces)}).text(scratch);
    EXPECT_EQ(std::string(p, pl), "abc");
}

TEST(StageSourceTest, HasTextCountsListElementsAndPieceLengths)
{
    const char* empty[] = {""};
    EXPECT_FALSE(StageSource().hasText());
    EXPECT_EQ(StageSource().hash(), 0u);
    EXPECT_FALSE(StageSource(CStringList{}).hasText());
    EXPECT_TRUE(StageSource(CStringList{std::begin(empty), std::end(empty)}).hasText());
    EXPECT_FALSE(StageSource(SourcePiece::transient("")).hasText());
}

TEST(StageSourceTest, StaticPiecesHashByAddressAndOthersByContent)
{
    static const char a[] = "same text";
    static const char b[] = "same text";
    EXPECT_NE(SourcePiece::literal(a).hash(), SourcePiece::literal(b).hash());
    EXPECT_EQ(SourcePiece::transient(a).hash(), SourcePiece::transient(b).hash());
    EXPECT_NE(SourcePiece::literal(a).hash(), SourcePiece::transient(a).hash());

    const SourcePiece piece = SourcePiece::transient(a);
    EXPECT_NE(StageSource(piece).hash(), StageSource(PieceList{&piece, &piece + 1}).hash())
        << "a list of one piece combines the piece's hash once more";

    const char* split[] = {"same ", "text"};
    const char* whole[] = {"same text"};
    EXPECT_EQ(StageSource(CStringList{std::begin(split), std::end(split)}).hash(),
              StageSource(CStringList{std::begin(whole), std::end(whole)}).hash());

    // Bytes enter as signed 8-bit values: 0xE9 is 2^64 - 23.
    std::uint64_t expected = 0;
    hashCombine(expected, std::uint64_t(0) - 23);
    EXPECT_EQ(SourcePiece::transient("\xE9").hash(), expected);
}

} // namespace
} // namespace Zdk::NYLpp
