// Writes the seed documents of the fuzz target: small filled instances of a
// few classes, encoded as the program stores them.
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/encoding/DataDocumentEncoder.h"

#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    Zdk::DataTypeRegistry registry;
    Zdk::registerPaintDataClasses(registry);
    for (const char* name : {"DataStroke", "DataLayerGroup", "DataUVTile", "DataDocument"}) {
        auto instance = registry.createInstance(name);
        std::ofstream out(folder + "/" + name + ".bin", std::ios::binary);
        Zdk::encodeInstance(out, instance.get(), 78, registry);
    }
    return 0;
}
