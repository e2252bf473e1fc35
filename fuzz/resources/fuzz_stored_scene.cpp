// The project's own copy of its scene ("paint/scene.assbin") read back through
// the mesh import: arbitrary bytes as that entry. assimp reads them in the
// helper process, so its own crashes show here as refused scenes, while the
// program's side (the file handed over, the scene handed back) is what this
// target checks; each input costs a process, hence few runs.
#include "fuzz/FuzzMemoryArchive.h"
#include "meshimport/ImportedScene.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Zdk::SceneImportOptions options;
    options.limits = Zdk::HelperLimits{Zdk::Fuzzing::kHelperTimeLimit, Zdk::Fuzzing::kHelperMemoryLimit};
    QString error;
    Zdk::importScene(Zdk::Fuzzing::putInMemoryArchive(QStringLiteral("scene.assbin"), data, size), options, error);
    return 0;
}
