#include "paintdata/encoding/DataDocumentDecoder.h"

#include "paintdata/DataException.h"
#include "paintdata/encoding/DocumentTranslation.h"
#include "paintdata/model/DataContext.h"

namespace Zdk {

DecodeResult decodeData(std::istream& stream, std::uint32_t runtimeVersion, const DataUpdateCallback& update)
{
    const std::uint32_t dataVersion = readDataVersion(stream, true);
    if (dataVersion > runtimeVersion) {
        stream.clear();
        stream.seekg(0);
        throw DataDecodeTooRecent(dataVersion, runtimeVersion);
    }
    DynamicValue tree;
    decodeValue(stream, tree);
    if (!update)
        throw std::bad_function_call();
    const bool upgraded = update(tree, dataVersion);

    TranslatedDocument document = translateDocument(tree);
    if (!document.context || document.context->root().isNull())
        return std::nullopt;
    return DecodedData{std::move(document.context), upgraded};
}

} // namespace Zdk
