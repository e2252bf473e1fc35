// The brush file library: files written by the program's own writer read back
// with their presets, groups and tips; descriptor encodings; damaged and
// hostile files refused without reading past what they hold; presets
// converted into flat settings.
#include "resources/brushes/gnw/BrushSettings.h"
#include "resources/brushes/gnw/GnwStream.h"
#include "resources/tests/GnwTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zdk;
using namespace Zdk::Gnw;
using namespace Zdk::GnwTesting;

namespace {

// Big-endian bytes for hand-made fragments.
struct Bytes
{
    std::string data;
    Bytes& u8(std::uint8_t v)
    {
        data.push_back(char(v));
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(std::uint8_t(v >> 8)).u8(std::uint8_t(v)); }
    Bytes& u32(std::uint32_t v) { return u16(std::uint16_t(v >> 16)).u16(std::uint16_t(v)); }
    Bytes& text(const std::string& t)
    {
        data += t;
        return *this;
    }
};

std::optional<GnwFile> read(const std::string& bytes, int flags)
{
    std::istringstream stream(bytes);
    return readGnwFile(stream, flags);
}

bool readsDescriptor(const std::string& bytes, DescriptorItem& item)
{
    std::istringstream input(bytes);
    GnwStream stream(input);
    return readDescriptor(stream, 0, {}, item);
}

GnwFile threeBrushes()
{
    return brushFile({sampledPreset("Hard Pencil", "tip-a",
                                    {object("toolOptions", "brushPreset", {integer("opacity", 80), integer("flow", 60)})}),
                      computedPreset("Round"), sampledPreset("Chalk", "tip-b")},
                     {greySample("tip-a", 30, 50, 90), greySample("tip-b", 64, 16, 10)});
}

TEST(GnwReaderTest, WrittenFileReadsBackWithPresetsAndTips)
{
    const GnwFile original = threeBrushes();
    const std::string bytes = writtenBytes(original);
    ASSERT_FALSE(bytes.empty());

    const auto listed = read(bytes, SkipPixelData | ReadGroups);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->version, 10);
    ASSERT_EQ(listed->presetCount(), 3u);
    EXPECT_EQ(listed->presetName(0), "Hard Pencil");
    EXPECT_EQ(listed->presetName(1), "Round");
    EXPECT_EQ(listed->presetGroupPath(2), "/");
    ASSERT_EQ(listed->sampleCount(), 2u);
    EXPECT_EQ(listed->samples[0].identifier, "tip-a");
    EXPECT_EQ(listed->samples[0].width(), 30);
    EXPECT_EQ(listed->samples[1].height(), 16);
    EXPECT_TRUE(listed->samples[0].channels[0].empty()) << "listing decodes no pixels";

    // One tip decoded later from the same bytes.
    std::istringstream again(bytes);
    GnwStream stream(again);
    const std::optional<BrushSample> tip = readSampleImage(stream, *listed, 0);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->channels[0], original.samples[0].channels[0]);
    EXPECT_EQ(tip->channels[kSheetMaskSlot], original.samples[0].channels[kSheetMaskSlot]);
    EXPECT_FALSE(readSampleImage(stream, *listed, 2));

    DescriptorItem opacity;
    EXPECT_TRUE(findPresetValue(*listed, "opacity", 0, opacity));
    EXPECT_EQ(toolOpacity(*listed, 0), 80);
    EXPECT_EQ(toolFlow(*listed, 0), 60);
    EXPECT_EQ(toolFlow(*listed, 2), 100) << "absent: 100";
    EXPECT_EQ(toolBlendMode(*listed, 2), BlendMode::Normal);
}

TEST(GnwReaderTest, VersionsAndSectionsAreCheckedBeforeTheyAreRead)
{
    const struct
    {
        const char* name;
        std::string bytes;
        bool readable;
    } files[] = {
        {"version 4", Bytes().u16(4).u16(2).data, false},
        {"version 11", Bytes().u16(11).u16(2).data, false},
        {"version 6, subversion 3", Bytes().u16(6).u16(3).data, false},
        {"version 5 reads its first block", Bytes().u16(5).u16(0).u32(3).text("abc").u8(0).data, true},
        {"unknown sections are skipped", Bytes().u16(6).u16(2).text("8BIM").text("xxxx").u32(2).u16(0).u16(0)
                                              .text("ABCD").text("samp").u32(0).u8(1).data, true},
        {"a section read past its length", Bytes().u16(6).u16(2).text("8BIM").text("desc").u32(4).u32(16)
                                                 .text(std::string(24, '\0')).data, false},
        {"a sample announcing more than the file holds", Bytes().u16(6).u16(1).text("8BIM").text("samp").u32(30)
                                                                .u32(26).u8(1).text("t").u16(0).u16(0).u16(30000)
                                                                .u16(30000).u16(8).u32(0).u32(0).u32(30000).u32(30000)
                                                                .u16(8).u8(0).data, false},
    };
    for (const auto& file : files)
        EXPECT_EQ(read(file.bytes, 0).has_value(), file.readable) << file.name;
    const auto five = read(files[3].bytes, 0);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->presetCount(), 0u);
}

TEST(GnwReaderTest, DescriptorsDecodeKeysClassesAndTexts)
{
    DescriptorItem item;
    // Version 16, class header (empty name, class by code "null"), two members:
    // a key given as a code ("Opct") and a text of units A, 0, B.
    ASSERT_TRUE(readsDescriptor(Bytes().u32(16).u32(0).u32(0).u32(0x6E756C6C).u32(2).u32(0).u32(0x4F706374)
                                    .text("long").u32(42).u32(4).text("name").text("TEXT").u32(3).u16('A').u16(0)
                                    .u16('B')
                                    .data,
                                item));
    ASSERT_EQ(item.children.size(), 2u);
    EXPECT_EQ(item.children[0].key, "opacity");
    EXPECT_EQ(item.children[0].integer(), 42);
    EXPECT_EQ(item.children[1].text(), "AB");

    EXPECT_EQ(keyName(0x41424380), "ABC ") << "a top bit becomes a blank";
    EXPECT_EQ(keyName(0x41004243), "A") << "a zero byte ends the name";

    const std::string longClass(2048, 'c');
    DescriptorItem accepted;
    EXPECT_TRUE(readsDescriptor(Bytes().u32(16).u32(0).u32(2048).text(longClass).u32(0).data, accepted));
    EXPECT_EQ(accepted.classId, longClass);
    DescriptorItem refused;
    EXPECT_FALSE(readsDescriptor(Bytes().u32(16).u32(0).u32(3000).text(std::string(3000, 'c')).u32(0).data, refused));
    EXPECT_FALSE(readsDescriptor(Bytes().u32(16).u32(0).u32(0).u32(0x6E756C6C).u32(1).u32(0).u32(0x4F706374)
                                     .text("what").data,
                                 refused))
        << "an unknown value type";
    EXPECT_FALSE(readsDescriptor(Bytes().u32(7).data, refused));
    EXPECT_FALSE(readsDescriptor(Bytes().u32(16).u32(0).u32(0).u32(0x6E756C6C).u32(0x7FFFFFFF).data, refused))
        << "a member count the bytes cannot hold";
}

// The file's bytes with a hierarchy section of these entries appended.
std::string withHierarchy(const GnwFile& file, std::vector<DescriptorItem> entries)
{
    DescriptorItem list;
    list.type = Type::List;
    list.key = "hierarchy";
    list.children = std::move(entries);
    const std::string body = descriptorBytes(object({}, "hierarchy", {std::move(list)}));
    Bytes section;
    section.text(writtenBytes(file)).text("8BIM").text("phry").u32(std::uint32_t(body.size())).text(body);
    while (section.data.size() % 4 != 0)
        section.u8(0);
    return section.data;
}

DescriptorItem entry(const char* classId, const std::string& name = {})
{
    return object({}, classId, name.empty() ? std::vector<DescriptorItem>{} : std::vector<DescriptorItem>{text("Nm  ", name)});
}

TEST(GnwReaderTest, GroupHierarchyFilesPresetsUnderTheirFolders)
{
    const GnwFile file = brushFile({sampledPreset("a", "t"), sampledPreset("b", "t"), sampledPreset("c", "t")},
                                   {greySample("t", 4, 4, 1)});
    const std::string bytes = withHierarchy(file, {entry("Grup", "A"), entry("preset"), entry("Grup", "B"),
                                                   entry("preset"), entry("groupEnd"), entry("groupEnd"), entry("preset")});
    const auto grouped = read(bytes, SkipPixelData | ReadGroups);
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->groupPaths, (std::vector<std::string>{"/", "/A", "/A/B"}));
    EXPECT_EQ(grouped->presetGroups, (std::vector<std::uint64_t>{1, 2, 0}));
    EXPECT_EQ(grouped->presetGroupPath(1), "/A/B");
    const auto flat = read(bytes, SkipPixelData);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->presetGroupPath(1), "/") << "without the flag the hierarchy is not read";

    EXPECT_FALSE(read(withHierarchy(file, {entry("preset"), entry("groupEnd")}), ReadGroups)) << "closes the top";
    EXPECT_FALSE(read(withHierarchy(file, {entry("preset"), entry("preset")}), ReadGroups)) << "two of three presets";
}

TEST(GnwReaderTest, ComputedAndOtherToolsAreKeptOrDroppedAsTheirOptionsSay)
{
    GnwFile file = brushFile({sampledPreset("paint", "t"),
                              object({}, "brushPreset", {text("name", "eraser"), object("toolOptions", "eraserTool", {})}),
                              sampledPreset("plain", "t")},
                             {greySample("t", 4, 4, 1)});
    const auto listed = read(writtenBytes(file), SkipPixelData);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->presetCount(), 2u) << "a preset of another tool is dropped";
    EXPECT_EQ(listed->presetName(1), "plain");
}

TEST(GnwReaderTest, PresetsConvertIntoFlatSettings)
{
    GnwFile file = brushFile(
        {sampledPreset("shaped", "t",
                       {flag("useTipDynamics", true), percent("minimumDiameter", 20), dynamics("sizeVariant", 2, 30, 50),
                        dynamics("angleDynamics", 6, 10, 0), dynamics("roundnessDynamics", 4, 0, 0),
                        flag("usePaintDynamics", true), dynamics("flowVariant", 2, 50, 40),
                        object("dualBrush", "dualBrush",
                               {flag("useDualBrush", true),
                                object("brush", "sampledBrush", {percent("roundness", 30), text("sampledData", "t")})}),
                        percent("textureDepth", 30), percent("minimumDepth", 60), flag("textureCoverage", true)})},
        {greySample("t", 200, 100, 3)});
    const auto listed = read(writtenBytes(file), SkipPixelData);
    ASSERT_TRUE(listed);
    BrushSettings settings;
    convertPreset(*listed, settings, 0);
    const BrushPartSettings& brush = settings.brush;
    EXPECT_EQ(brush.tip.kind, 1);
    EXPECT_EQ(brush.tip.sampleIndex, 0);
    EXPECT_FLOAT_EQ(brush.tip.sampleWidth, 200);
    EXPECT_FLOAT_EQ(brush.tip.diameter, 100);
    EXPECT_FLOAT_EQ(brush.tip.angle, 0.25f);
    EXPECT_FLOAT_EQ(brush.tip.spacing, 0.25f);
    EXPECT_TRUE(brush.useTipDynamics);
    EXPECT_FLOAT_EQ(brush.sizeDynamics.minimum, 0.2f) << "the minimum comes from its own key";
    EXPECT_EQ(brush.sizeDynamics.control, 2);
    EXPECT_FLOAT_EQ(brush.sizeDynamics.jitter, 0.3f);
    EXPECT_EQ(brush.angleDynamics.control, 5) << "the file's 6";
    EXPECT_EQ(brush.roundnessDynamics.control, 0) << "the file's 4 leaves it";
    EXPECT_FLOAT_EQ(brush.flowDynamics.minimum, 0.4f);
    EXPECT_TRUE(settings.useDualBrush);
    EXPECT_FLOAT_EQ(settings.dualBrush.tip.roundness, 1.0f) << "a sampled dual tip is round";
    EXPECT_FLOAT_EQ(settings.textureDepth, 0.6f);
    EXPECT_FLOAT_EQ(settings.textureDepthDynamics.minimum, 0.5f);
    EXPECT_FALSE(settings.brush.tip.texture) << "no pixels read, no texture";

    // The foreground colour comes as RGB or HSB, always on the 0 to 255 scale.
    struct ColourCase
    {
        const char* form;
        std::vector<DescriptorItem> options;
        bool found;
        std::array<float, 3> expected;
    };
    const ColourCase colours[] = {
        {"none", {}, false, {}},
        {"rgb", {object("foregroundColor", "rgbColor", {number("red", 10), number("green", 20), number("blue", 30)})},
         true, {10, 20, 30}},
        {"hsb red", {object("foregroundColor", "hsbColor",
                            {value("hue", Type::UnitFloat, 0.0, "angle"), number("saturation", 100), number("brightness", 100)})},
         true, {255, 0, 0}},
        {"hsb dark green", {object("foregroundColor", "hsbColor",
                                   {value("hue", Type::UnitFloat, 120.0, "angle"), number("saturation", 100),
                                    number("brightness", 50)})},
         true, {0, 127.5f, 0}},
    };
    for (const ColourCase& c : colours) {
        GnwFile coloured = brushFile({sampledPreset("c", "t", {object("toolOptions", "brushPreset", c.options)})},
                                     {greySample("t", 4, 4, 1)});
        const auto listed = read(writtenBytes(coloured), SkipPixelData);
        ASSERT_TRUE(listed) << c.form;
        std::array<float, 3> colour{-1, -1, -1};
        EXPECT_EQ(foregroundColor(*listed, 0, colour), c.found) << c.form;
        if (c.found) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(colour[i], c.expected[i], 1e-3) << c.form << " " << i;
        }
    }
    DescriptorItem mode = value("mode", Type::Enum, std::string("Blah"), "BlnM");
    EXPECT_EQ(blendModeFromName(mode), BlendMode::Height);
    mode.value = std::string("linearheight");
    EXPECT_EQ(blendModeFromName(mode), BlendMode::Multiply);
}

TEST(GnwReaderTest, TexturesOfTipsPadToPowersOfTwo)
{
    BrushSample tip = greySample("t", 300, 200, 50);
    const auto padded = makeTextureProvider(tip, true);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->width, 512);
    EXPECT_EQ(padded->height, 256);
    EXPECT_EQ(padded->pixels[std::size_t(1 * 512 + 3)], (200u << 24) | (50u << 16) | (50u << 8) | 50u);
    EXPECT_EQ(padded->pixels[std::size_t(1 * 512 + 400)], 0u) << "the padding stays empty";

    BrushSample big = greySample("b", 3000, 3000, 1);
    EXPECT_EQ(makeTextureProvider(big, true)->width, 3000) << "4096 x 4096 is over the limit";
    BrushSample empty;
    EXPECT_FALSE(makeTextureProvider(empty, true));
}

} // namespace
