// The project's own copy of its scene ("paint/scene.assbin") read back through
// the mesh import: arbitrary bytes as that entry.
#include "meshimport/ImportedScene.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"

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
    archive().setBuffer(QStringLiteral("scene.assbin"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
    QString error;
    Zdk::importScene(QUrl(QStringLiteral("memory:/fuzz/scene.assbin")), {}, error);
    return 0;
}
