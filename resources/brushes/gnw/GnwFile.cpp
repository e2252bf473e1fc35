#include "resources/brushes/gnw/GnwFile.h"

#include "resources/brushes/gnw/GnwStream.h"

#include <algorithm>

namespace Zdk::Gnw {

namespace {

bool isPresetList(const DescriptorItem& root)
{
    return !root.children.empty() && root.children.front().type == Type::List && root.children.front().key == "brush";
}

// "phry": folders opened ("Grup") and closed ("groupEnd") around presets.
bool readHierarchy(const DescriptorItem& hierarchy, GnwFile& file)
{
    if (hierarchy.children.empty())
        return true;
    std::vector<std::string> paths{"/"};
    std::vector<std::uint64_t> groups;
    std::vector<std::size_t> open{0};
    for (const DescriptorItem& item : hierarchy.children.front().children) {
        if (item.classId == "preset") {
            groups.push_back(open.back());
        } else if (item.classId == "Grup") {
            const std::string name = item.children.empty() ? std::string() : item.children.front().text();
            const std::string& parent = paths[open.back()];
            paths.push_back(parent + (open.back() == 0 ? "" : "/") + name);
            open.push_back(paths.size() - 1);
        } else if (item.classId == "groupEnd") {
            if (open.size() <= 1)
                return false;
            open.pop_back();
        }
    }
    if (!groups.empty()) {
        if (groups.size() != file.presetCount())
            return false;
        if (std::any_of(groups.begin(), groups.end(), [&paths](std::uint64_t g) { return g >= paths.size(); }))
            return false;
    }
    file.groupPaths = std::move(paths);
    file.presetGroups = std::move(groups);
    return true;
}

// Only brush presets stay: tool presets of other tools are dropped, with
// their group entry when the file has a hierarchy.
void keepBrushPresets(GnwFile& file)
{
    if (!isPresetList(file.root))
        return;
    auto& presets = file.root.children.front().children;
    std::vector<DescriptorItem> kept;
    std::vector<std::uint64_t> keptGroups;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const DescriptorItem* options = presets[i].child("toolOptions");
        if (options && options->classId != "brushPreset")
            continue;
        kept.push_back(std::move(presets[i]));
        if (!file.presetGroups.empty())
            keptGroups.push_back(file.presetGroups[i]);
    }
    presets = std::move(kept);
    if (!file.presetGroups.empty())
        file.presetGroups = std::move(keptGroups);
}

bool readBrushFile(GnwStream& stream, GnwFile& file)
{
    if (!stream.readU16(file.subversion))
        return false;
    if (file.version == 5) {
        std::uint32_t length = 0;
        if (!stream.readU32(length))
            return false;
        const std::int64_t end = roundUp4(stream.position() + length);
        return stream.seek(std::min(end, stream.length()));
    }
    if (file.subversion > 2)
        return false;
    const std::int64_t length = stream.length();
    while (stream.position() >= 0 && stream.position() + 12 <= length) {
        std::uint32_t signature = 0;
        std::uint32_t key = 0;
        std::uint32_t size = 0;
        if (!stream.readU32(signature) || !stream.readU32(key) || !stream.readU32(size))
            return false;
        const std::int64_t dataStart = stream.position();
        const std::int64_t dataEnd = dataStart + size;
        const std::int64_t next = dataStart + roundUp4(size);
        if (signature == fourCc("8BIM")) {
            bool read = true;
            if (key == fourCc("samp")) {
                read = readSampleSection(stream, dataEnd, file);
            } else if (key == fourCc("patt")) {
                read = readPatternSection(stream, dataEnd, file);
            } else if (key == fourCc("desc")) {
                DescriptorItem root;
                read = readDescriptor(stream, 0, {}, root);
                root.type = Type::Object;
                root.key = "actionData";
                file.root = std::move(root);
            } else if (key == fourCc("phry") && file.readGroups) {
                DescriptorItem hierarchy;
                read = readDescriptor(stream, 0, {}, hierarchy) && readHierarchy(hierarchy, file);
            }
            if (!read || stream.position() > dataEnd)
                return false;
        }
        if (next + 12 > length || !stream.seek(next))
            break;
    }
    return true;
}

bool readToolPresets(GnwStream& stream, GnwFile& file)
{
    file.root.classId = "presets";
    file.root.type = Type::Object;
    file.root.key = "actionData";
    const std::int64_t start = stream.position();
    std::uint32_t count = 0;
    if (!stream.skip(4) || !stream.readU32(count) || std::int64_t(count) * 8 > stream.remaining())
        return false;
    DescriptorItem list;
    list.type = Type::List;
    list.key = "brush";
    for (std::uint32_t i = 0; i < count; ++i) {
        DescriptorItem preset;
        DescriptorItem name;
        name.type = Type::Text;
        name.key = "name";
        std::string text;
        if (!readTextString(stream, text))
            return false;
        name.value = std::move(text);
        preset.children.push_back(std::move(name));
        if (!readDescriptor(stream, 0, {}, preset))
            return false;
        preset.type = Type::Object;
        if (preset.classId == "brushPreset")
            list.children.push_back(std::move(preset));
    }
    file.root.children.push_back(std::move(list));
    return stream.seek(std::min(start + roundUp4(stream.position() - start), stream.length()));
}

bool readContainer(GnwStream& stream, GnwFile& file)
{
    std::uint32_t signature = 0;
    std::uint32_t version = 0;
    std::uint32_t sections = 0;
    if (!stream.readU32(signature) || signature != fourCc("8BTP") || !stream.readU32(version)
        || (version != 2 && version != 3) || !stream.readU32(sections) || sections == 0)
        return false;
    for (std::uint32_t i = 0; i < sections; ++i) {
        std::uint32_t key = 0;
        if (!stream.skip(4) || !stream.readU32(key))
            return false;
        std::uint32_t length = 0;
        if (key == fourCc("tpbd") || key == fourCc("tpbt")) {
            file.subversion = key == fourCc("tpbd") ? 1 : 0;
            if (!stream.readU32(length) || !readSampleSection(stream, stream.position() + length, file))
                return false;
        } else if (key == fourCc("tppa")) {
            if (!stream.readU32(length) || !readPatternSection(stream, stream.position() + length, file))
                return false;
        } else if (key == fourCc("tptp")) {
            if (!readToolPresets(stream, file))
                return false;
        } else if (!stream.readU32(length) || !stream.skip(length)) {
            return false;
        }
    }
    return true;
}

} // namespace

const std::vector<DescriptorItem>* GnwFile::presets() const
{
    return isPresetList(root) ? &root.children.front().children : nullptr;
}

std::size_t GnwFile::presetCount() const
{
    const auto* list = presets();
    return list ? list->size() : 0;
}

std::string GnwFile::presetName(std::size_t index) const
{
    const auto* list = presets();
    if (!list || index >= list->size())
        return "Brush";
    const DescriptorItem* name = (*list)[index].child("name");
    return name && name->type == Type::Text ? name->text() : std::string("Brush");
}

std::string GnwFile::presetGroupPath(std::size_t index) const
{
    if (presetGroups.empty() || index >= presetGroups.size())
        return "/";
    return groupPaths[std::size_t(presetGroups[index])];
}

bool GnwFile::sampleAt(std::size_t index, BrushSample& out) const
{
    if (index >= samples.size())
        return false;
    out = samples[index];
    return true;
}

bool GnwFile::patternAt(std::size_t index, BrushPattern& out) const
{
    if (index >= patterns.size())
        return false;
    out = patterns[index];
    return true;
}

std::optional<GnwFile> readGnwFile(std::istream& input, int flags)
{
    GnwStream stream(input);
    if (!stream.ok())
        return std::nullopt;
    GnwFile file;
    file.loadPixelData = !(flags & SkipPixelData);
    file.readGroups = (flags & ReadGroups) != 0;
    if (flags & ToolPresetContainer) {
        if (!readContainer(stream, file))
            return std::nullopt;
        return file;
    }
    if (!stream.readU16(file.version) || file.version < 5 || file.version > 10 || !readBrushFile(stream, file))
        return std::nullopt;
    keepBrushPresets(file);
    return file;
}

bool findPresetValue(const GnwFile& file, const std::string& key, std::size_t presetIndex, DescriptorItem& out)
{
    const auto* list = file.presets();
    if (!list || presetIndex >= list->size())
        return false;
    for (const DescriptorItem& child : (*list)[presetIndex].children) {
        if (child.key == key) {
            out = child;
            return true;
        }
        if (child.key == "toolOptions") {
            if (const DescriptorItem* inside = child.child(key)) {
                out = *inside;
                return true;
            }
        }
    }
    return false;
}

} // namespace Zdk::Gnw
