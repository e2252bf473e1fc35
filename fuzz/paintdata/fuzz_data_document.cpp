// Random bytes into the stored document decoder and the translation of what
// it decodes: only DataException may come out, never a crash or an overread.
#include "paintdata/DataException.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/encoding/DataDocumentDecoder.h"
#include "paintdata/encoding/DataTranslation.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Zdk::DataTypeRegistry* registry = [] {
        auto* created = new Zdk::DataTypeRegistry();
        Zdk::registerPaintDataClasses(*created);
        return created;
    }();
    try {
        Zdk::DecodedTree decoded = Zdk::decodeDocumentTree(std::as_bytes(std::span(data, size)), 1000);
        Zdk::translateInstance(decoded.tree, *registry);
    } catch (const Zdk::DataException&) {
    }
    return 0;
}
