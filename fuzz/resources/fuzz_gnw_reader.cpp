// Brush files come from anywhere: arbitrary bytes read as a brush file and as
// a tool-preset container, listed and in full, with every tip and pattern
// decoded again by index and every preset converted, as the brush import does.
#include "resources/brushes/gnw/BrushSettings.h"
#include "resources/brushes/gnw/GnwFile.h"
#include "resources/brushes/gnw/GnwStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const int flags : {int(Zdk::Gnw::SkipPixelData | Zdk::Gnw::ReadGroups), 0, int(Zdk::Gnw::ToolPresetContainer)}) {
        std::istringstream stream(bytes);
        const std::optional<Zdk::Gnw::GnwFile> file = Zdk::Gnw::readGnwFile(stream, flags);
        if (!file)
            continue;
        for (std::size_t i = 0; i < file->presetCount(); ++i) {
            Zdk::Gnw::BrushSettings settings;
            Zdk::Gnw::convertPreset(*file, settings, i);
            (void)Zdk::Gnw::toolOpacity(*file, i);
            (void)file->presetGroupPath(i);
        }
        std::istringstream again(bytes);
        Zdk::Gnw::GnwStream input(again);
        for (std::size_t i = 0; i < file->sampleCount() && i < 8; ++i) {
            if (const auto sample = Zdk::Gnw::readSampleImage(input, *file, i))
                (void)Zdk::Gnw::makeTextureProvider(*sample, true);
        }
        for (std::size_t i = 0; i < file->patternCount() && i < 8; ++i)
            (void)Zdk::Gnw::readPatternImage(input, *file, i);
    }
    return 0;
}
