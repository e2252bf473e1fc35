// The project's own copy of its scene ("paint/scene.assbin") read back through
// the mesh import: arbitrary bytes as that entry.
#include "fuzz/FuzzMemoryArchive.h"
#include "meshimport/ImportedScene.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString error;
    Zdk::importScene(Zdk::Fuzzing::putInMemoryArchive(QStringLiteral("scene.assbin"), data, size), {}, error);
    return 0;
}
