#pragma once
// Brush files for the brush tests, built in memory: sampled tips with their
// pixels and presets as descriptor trees, written by the program's own
// writer.
#include "resources/brushes/gnw/GnwFile.h"
#include "resources/brushes/gnw/GnwWriter.h"

#include <sstream>
#include <string>
#include <vector>

namespace Zdk::GnwTesting {

using Gnw::DescriptorItem;

inline DescriptorItem value(const std::string& key, std::uint32_t type, DescriptorItem::Value held,
                            const std::string& unit = {})
{
    DescriptorItem item;
    item.key = key;
    item.type = type;
    item.value = std::move(held);
    item.unit = unit;
    return item;
}

inline DescriptorItem percent(const std::string& key, double number)
{
    return value(key, Gnw::Type::UnitFloat, number, "percent");
}
inline DescriptorItem number(const std::string& key, double n)
{
    return value(key, Gnw::Type::Double, n);
}
inline DescriptorItem integer(const std::string& key, std::int32_t n)
{
    return value(key, Gnw::Type::Long, n);
}
inline DescriptorItem flag(const std::string& key, bool b)
{
    return value(key, Gnw::Type::Bool, b);
}
inline DescriptorItem text(const std::string& key, const std::string& t)
{
    return value(key, Gnw::Type::Text, t);
}

inline DescriptorItem object(const std::string& key, const std::string& classId, std::vector<DescriptorItem> children)
{
    DescriptorItem item;
    item.key = key;
    item.type = Gnw::Type::Object;
    item.classId = classId;
    item.children = std::move(children);
    return item;
}

// A control record: the file's control kind, jitter and minimum in percent.
inline DescriptorItem dynamics(const std::string& key, std::int32_t control, double jitter, double minimum)
{
    return object(key, "brVr", {integer("brushVariantType", control), integer("fadeSteps", 25),
                                percent("jitter", jitter), percent("minimum", minimum)});
}

// A brush preset with a sampled tip of that identifier; more keys after the tip.
inline DescriptorItem sampledPreset(const std::string& name, const std::string& sample, std::vector<DescriptorItem> more = {})
{
    std::vector<DescriptorItem> children{
        text("name", name),
        object("brush", "sampledBrush",
               {value("diameter", Gnw::Type::UnitFloat, 100.0, "pixel"), value("angle", Gnw::Type::UnitFloat, 90.0, "angle"),
                percent("roundness", 100), percent("spacing", 25), flag("flipX", false), flag("flipY", false),
                text("sampledData", sample)}),
    };
    for (DescriptorItem& item : more)
        children.push_back(std::move(item));
    return object({}, "brushPreset", std::move(children));
}

inline DescriptorItem computedPreset(const std::string& name)
{
    return object({}, "brushPreset",
                  {text("name", name), object("brush", "computedBrush", {percent("hardness", 100)})});
}

// An 8-bit grey tip: `value` everywhere but a gradient in the first row, with a sheet mask.
inline Gnw::BrushSample greySample(const std::string& identifier, int width, int height, std::uint8_t grey)
{
    Gnw::BrushSample sample;
    sample.identifier = identifier;
    sample.depth = 8;
    sample.left = 0;
    sample.top = 0;
    sample.right = width;
    sample.bottom = height;
    sample.colorMode = "gray";
    sample.channelCount = 1;
    sample.storedChannels = 1;
    sample.channels.resize(Gnw::kChannelSlots);
    sample.channels[0].assign(std::size_t(width * height), grey);
    for (int x = 0; x < width; ++x)
        sample.channels[0][std::size_t(x)] = std::uint8_t(x * 7);
    sample.channels[Gnw::kSheetMaskSlot].assign(std::size_t(width * height), 200);
    sample.channelByteSize = std::uint64_t(width * height);
    return sample;
}

// A whole brush file holding the presets and samples given.
inline Gnw::GnwFile brushFile(std::vector<DescriptorItem> presets, std::vector<Gnw::BrushSample> samples)
{
    Gnw::GnwFile file;
    file.version = 10;
    file.subversion = 2;
    file.samples = std::move(samples);
    DescriptorItem list;
    list.type = Gnw::Type::List;
    list.key = "brush";
    list.children = std::move(presets);
    file.root = object("actionData", "null", {std::move(list)});
    return file;
}

// The file as the program's writer stores it, every preset kept.
inline std::string writtenBytes(const Gnw::GnwFile& file)
{
    std::vector<std::size_t> all(file.presetCount());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::ostringstream out;
    if (!Gnw::writeGnwBrushes(out, file, all))
        return {};
    return out.str();
}

} // namespace Zdk::GnwTesting
