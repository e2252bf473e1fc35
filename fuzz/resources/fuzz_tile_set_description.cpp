// A project's stored UDIM tile sets are described by an entry of their own:
// arbitrary bytes as that entry, read as the project does.
#include "fuzz/FuzzMemoryArchive.h"
#include "resources/image/TileSetDescription.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QUrl entry = Zdk::Fuzzing::putInMemoryArchive(QStringLiteral("resources/set.image"), data, size);
    const std::optional<Zdk::ResourceImage::TileSet> set = Zdk::readTileSetDescription(Zdk::FileUrl(entry, nullptr));
    if (set && set->tiles.size() > std::size_t(size))
        __builtin_trap(); // every tile comes from bytes of the entry
    return 0;
}
