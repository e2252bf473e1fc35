// A project's stored UDIM tile sets are described by an entry of their own:
// arbitrary bytes as that entry, read as the project does.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"
#include "resources/image/TileSetDescription.h"

#include <cstddef>
#include <cstdint>

namespace {

Zdk::ByteArrayMemoryArchive& archive()
{
    static Zdk::ArchiveRegistry registry;
    static Zdk::ByteArrayMemoryArchive memory(QStringLiteral("fuzz"));
    static const bool registered = memory.registerArchive();
    (void)registered;
    return memory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    archive().setBuffer(QStringLiteral("resources/set.image"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const std::optional<Zdk::ResourceImage::TileSet> set =
        Zdk::readTileSetDescription(Zdk::FileUrl(QUrl(QStringLiteral("memory:/fuzz/resources/set.image")), nullptr));
    if (set && set->tiles.size() > std::size_t(size))
        __builtin_trap(); // every tile comes from bytes of the entry
    return 0;
}
