// Ownership helpers: the uid index and the owned-object walk, reflective
// member copy, class-name keys, and the channel-format and colour-space helpers.

#include "paintdata/DataActions.h"
#include "paintdata/DataLayers.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/model/ChannelFormatHelpers.h"
#include "paintdata/model/ClassNameKey.h"
#include "paintdata/model/MemberCopy.h"
#include "paintdata/model/OwnedObjectWalk.h"
#include "paintdata/model/UidIndex.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <gmock/gmock.h>

#include <cstring>
#include <set>

namespace Zdk::Testing {
namespace {

using namespace PaintData;
using ::testing::ElementsAre;

class ReflectionHelpersTest : public ModelTest
{
};

TEST_F(ReflectionHelpersTest, UidIndexHandsOutFreshUidsAndKeepsTheFirstEntry)
{
    UidIndex index;
    EXPECT_EQ(index.allocateUid(), 1u);
    EXPECT_EQ(index.allocateUid(), 2u);
    EXPECT_EQ(index.allocateUid(), 3u);

    UidIndex other;
    DataLayerColor a, b, c;
    a.uid = 41;
    EXPECT_EQ(other.registerObject(&a), 42u);
    b.uid = 5;
    EXPECT_EQ(other.registerObject(&b), 42u);
    c.uid = 5;
    other.registerObject(&c);
    EXPECT_EQ(other.findObject(5), &b);
    other.unregisterUid(41);
    EXPECT_EQ(other.allocateUid(), 42u);
    EXPECT_EQ(other.allocateUid(), 43u);
    EXPECT_EQ(other.findObject(41), nullptr);
}

TEST_F(ReflectionHelpersTest, OwnedObjectWalkIsPreOrderBasesFirst)
{
    // DataLayerGroup: maskActions (base), actions (paint base), subStack (own).
    DataLayerGroup group;
    group.uid = 1;
    group.maskActions.reset(new DataStackActions);
    group.maskActions->uid = 2;
    group.actions.reset(new DataStackActions);
    group.actions->uid = 3;
    auto* fill = new DataActionFill;
    fill->uid = 4;
    group.actions->items.push_back(fill);
    group.subStack.reset(new DataStackLayers);
    group.subStack->uid = 5;
    auto* inner = new DataLayerInstance;
    inner->uid = 6;
    inner->model.uid = 1; // weak references are never followed
    group.subStack->items.push_back(inner);

    std::vector<DataUid> order;
    forEachObjectInTree(group, [&order](DataObjectBase& object) { order.push_back(object.uid); });
    EXPECT_THAT(order, ElementsAre(1, 2, 3, 4, 5, 6));

    UidIndex index;
    index.registerTree(&group);
    EXPECT_EQ(index.size(), 6u);
    index.unregisterTreeByUid(3);
    EXPECT_EQ(index.size(), 4u);
    EXPECT_EQ(index.findObject(4), nullptr);
    EXPECT_FALSE(holdsOwnedObjects(DataBlending::staticTypeDescription()));
    EXPECT_TRUE(holdsOwnedObjects(DataStackLayers::staticTypeDescription()));
}

TEST_F(ReflectionHelpersTest, MemberCopyKeepsObjectsWhoseUidsSurvive)
{
    auto layerWithUid = [](DataUid uid, const char* label) {
        auto* layer = new DataLayerColor;
        layer->uid = uid;
        layer->label = label;
        return layer;
    };
    DataStackLayers destination, source;
    for (DataUid uid : {1, 2, 3})
        destination.items.push_back(layerWithUid(uid, "old"));
    for (DataUid uid : {3, 4, 1})
        source.items.push_back(layerWithUid(uid, "new"));
    const DataContentBase* kept3 = &destination.items[2];
    const DataContentBase* kept1 = &destination.items[0];

    copyStructMembers(&destination, &source, DataStackLayers::staticTypeDescription());
    ASSERT_EQ(destination.items.size(), 3u);
    EXPECT_EQ(&destination.items[0], kept3);
    EXPECT_EQ(&destination.items[2], kept1);
    EXPECT_EQ(static_cast<DataLayerColor&>(destination.items[0]).label, "old");
    EXPECT_EQ(destination.items[1].uid, 4u);
    EXPECT_EQ(static_cast<DataLayerColor&>(destination.items[1]).label, "new");
    EXPECT_NE(&destination.items[1], &source.items[1]);

    // One member by its index among the declaring class's own entries.
    DataBlending a, b;
    b.opacity = 0.5f;
    b.channelTypes = 9;
    copyMember(&a, &b, DataBlending::staticTypeDescription(), 2);
    EXPECT_EQ(a.opacity, 0.5f);
    EXPECT_EQ(a.channelTypes, 0u);

    // A bool copies exactly one byte.
    unsigned char bytes[8] = {0, 0xAA, 0xAA, 0xAA};
    const bool value = true;
    FieldDescription boolField{"b", DataType_Bool};
    assignMemberValue(bytes, &value, boolField);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0xAA);
}

TEST_F(ReflectionHelpersTest, ClassKeysAreZlibCrcsResolvedTowardsTheBase)
{
    EXPECT_EQ(crc32String(""), 0u);
    EXPECT_EQ(crc32String("123456789"), 0xCBF43926u);
    const std::set<std::uint32_t> registered{crc32String("DataLayerBase")};
    std::uint32_t key = 0;
    EXPECT_TRUE(findClassKey(DataLayerGroup::staticTypeDescription(),
                             [&](std::uint32_t k) { return registered.contains(k); }, key));
    EXPECT_EQ(key, crc32String("DataLayerBase"));
    const std::set<std::uint32_t> both{crc32String("DataLayerBase"), crc32String("DataLayerGroup")};
    findClassKey(DataLayerGroup::staticTypeDescription(), [&](std::uint32_t k) { return both.contains(k); }, key);
    EXPECT_EQ(key, crc32String("DataLayerGroup"));
}

TEST_F(ReflectionHelpersTest, ChannelFormatsAndColorSpaceKeywords)
{
    EXPECT_EQ(channelFormatBitDepth(DataChannelFormat_RGB16F), 16);
    EXPECT_TRUE(channelFormatIsFloating(DataChannelFormat_RGB16F));
    EXPECT_FALSE(channelFormatIsColor(DataChannelFormat_L32F));
    EXPECT_TRUE(channelFormatIsColor(DataChannelFormat_sRGB8));
    EXPECT_EQ(channelFormatBitDepth(static_cast<DataChannelFormat>(12)), 0);

    const struct
    {
        const char* keyword;
        DataColorSpace colorSpace;
        ColorSpaceKind kind;
    } cases[] = {
        {"sRgB", DataColorSpace_sRGB, ColorSpaceKind_Color},
        {"srgb ", DataColorSpace_Auto, ColorSpaceKind_Automatic},
        {"unorm", DataColorSpace_Passthru, ColorSpaceKind_NormalizedData},
        {"RAW", DataColorSpace_Raw, ColorSpaceKind_Data},
        {"NormalXYZLeft", DataColorSpace_NormalXYZLeft, ColorSpaceKind_NormalMap},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseColorSpaceKeyword(c.keyword), std::make_pair(c.colorSpace, c.kind)) << c.keyword;
    EXPECT_EQ(colorSpaceKind(DataColorSpace_Passthru), ColorSpaceKind_Data);
    EXPECT_EQ(colorSpaceKind(static_cast<DataColorSpace>(9)), ColorSpaceKind_Data);
    EXPECT_EQ(parseMainOverrideKeyword("raw"), DataColorSpaceMainOverride_Raw);
    EXPECT_EQ(parseMainOverrideKeyword("$Working"), DataColorSpaceMainOverride_Working);
    EXPECT_EQ(parseMainOverrideKeyword("$auto"), DataColorSpaceMainOverride_None);
}

} // namespace
} // namespace Zdk::Testing
