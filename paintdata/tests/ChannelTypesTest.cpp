// Channel-type labels, blending-mode keys and their lookups.
#include "paintdata/DataChannelTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

using namespace Zdk::PaintData;

namespace {

TEST(ChannelTypes, EveryChannelIsOneDistinctBitBelowBit48ExceptBit31)
{
    std::uint64_t all = 0;
    std::set<std::string_view> names;
    for (const DataChannelTypeInfo& info : dataChannelTypes()) {
        EXPECT_EQ(std::popcount(static_cast<std::uint64_t>(info.type)), 1) << info.name;
        EXPECT_EQ(all & info.type, 0u) << info.name;
        all |= info.type;
        names.insert(info.name);
        EXPECT_FALSE(channelTypeLabel(info.type).empty()) << info.name;
    }
    EXPECT_EQ(names.size(), 47u);
    EXPECT_EQ(all, DataChannelMask_All);
    EXPECT_EQ(dataChannelTypes()[3].type, DataChannelType_SpecularEdgeColor);
}

TEST(ChannelTypes, LabelsNameOneChannelOrAll)
{
    struct Case
    {
        std::uint64_t type;
        std::string_view label;
        std::string_view shortLabel;
    };
    const Case cases[] = {
        {DataChannelType_BaseColor, "Base color", "color"},
        {DataChannelType_AO, "Ambient occlusion", "ao"},
        {DataChannelType_User8, "User8", "user8"},
        {DataChannelType_SpecularEdgeColor, "Specular edge color", "edge"},
        {DataChannelMask_All, "All", "all"},
        {~std::uint64_t(0), "All", "all"},
        {0x80000000, "", ""},
        {DataChannelType_BaseColor | DataChannelType_Height, "", ""},
        {DataChannelMask_All | 0x80000000, "", ""},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(channelTypeLabel(c.type), c.label) << std::hex << c.type;
        EXPECT_EQ(channelTypeLabel(c.type, true), c.shortLabel) << std::hex << c.type;
    }
}

TEST(BlendingModes, KeysMatchExactlyAndRoundTrip)
{
    for (std::uint32_t mode = 0; mode < DataBlendingModeCount; ++mode) {
        const auto found = blendingModeFromKey(blendingModeKey(mode));
        ASSERT_TRUE(found) << mode;
        EXPECT_EQ(*found, mode);
    }
    EXPECT_FALSE(blendingModeFromKey("Normal"));
    EXPECT_FALSE(blendingModeFromKey(""));
    EXPECT_FALSE(blendingModeFromKey("passthru"));
    EXPECT_EQ(blendingModeFromKey("passthrough"), DataBlendingMode_Passthru);
    EXPECT_EQ(blendingModeLabel(DataBlendingMode_AddSub), "Signed addition (AddSub)");
    EXPECT_EQ(blendingModeShortLabel(DataBlendingMode_NM_Combine), "NMcb");
    EXPECT_EQ(blendingModeLabel(32), "");
    EXPECT_EQ(DataBlendingMode_names[DataBlendingMode_NM_InverseOriented], "DataBlendingMode_NM_InverseOriented");
}

TEST(BlendingModes, NewEntryIsDisabledWithNoChannel)
{
    DataBlending blending;
    EXPECT_EQ(blending.blendingMode, DataBlendingMode_Disable);
    EXPECT_EQ(blending.opacity, 0.0f);
    EXPECT_EQ(blending.channelTypes, 0u);
}

} // namespace
