#pragma once
// The reader of the image editor's brush files ("gnw", versions 5 to 10) and
// tool-preset containers: their sampled tips, patterns, descriptor of brush
// presets and the group folders the presets are filed under. A plain format
// library over a seekable std::istream; every failure is an empty result.
#include "resources/brushes/gnw/BrushSamples.h"
#include "resources/brushes/gnw/Descriptor.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace Zdk::Gnw {

enum ReadFlag : int {
    SkipPixelData = 1,       // list only: samples and patterns keep where their data is
    ToolPresetContainer = 2, // the stream is an "8BTP" container
    ReadGroups = 4,          // read the group hierarchy
};

struct GnwFile
{
    std::vector<BrushSample> samples;
    std::vector<BrushPattern> patterns;
    DescriptorItem root;
    std::vector<std::string> groupPaths;
    std::vector<std::uint64_t> presetGroups;
    std::uint16_t version = 0;
    std::uint16_t subversion = 0;
    bool loadPixelData = true;
    bool readGroups = false;

    // The presets: the children of the root's first child when it is a list keyed "brush".
    const std::vector<DescriptorItem>* presets() const;
    std::size_t presetCount() const;
    std::size_t sampleCount() const { return samples.size(); }
    std::size_t patternCount() const { return patterns.size(); }
    // "Brush" without a name.
    std::string presetName(std::size_t index) const;
    // "/" without a hierarchy.
    std::string presetGroupPath(std::size_t index) const;
    bool sampleAt(std::size_t index, BrushSample& out) const;
    bool patternAt(std::size_t index, BrushPattern& out) const;
};

std::optional<GnwFile> readGnwFile(std::istream& stream, int flags);

// The value under `key` of a preset: a direct member, or one inside its
// "toolOptions", whichever comes first; false when there is none.
bool findPresetValue(const GnwFile& file, const std::string& key, std::size_t presetIndex, DescriptorItem& out);

} // namespace Zdk::Gnw
