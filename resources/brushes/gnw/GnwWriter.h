#pragma once
// Writes one preset of a brush file as a brush file of its own, with the
// sampled tips and patterns it uses: the mirror image of the reader.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace Zdk::Gnw {

struct DescriptorItem;
struct GnwFile;

// False, and nothing written, when a sample, pattern, image block or value
// cannot be written. Meaningful for a file read with its pixel data.
bool writeGnwBrush(std::ostream& stream, const GnwFile& file, std::size_t presetIndex);
// The same for several presets, in the order given, with the samples and
// patterns any of them uses.
bool writeGnwBrushes(std::ostream& stream, const GnwFile& file, const std::vector<std::size_t>& presetIndexes);
// One object as a version-16 descriptor (the version first); empty when a
// value cannot be written.
std::string descriptorBytes(const DescriptorItem& object);

} // namespace Zdk::Gnw
