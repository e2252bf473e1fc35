#pragma once
// The serializer of export preset documents, at data version 4, with one
// upgrade step per older version.
#include "paintdata/encoding/DataSerializer.h"

namespace Zdk {

class DataExportPresetSerializer final : public IDataSerializer
{
public:
    static DataExportPresetSerializer& instance();
    std::uint64_t currentVersion() const override { return 4; }

private:
    DataExportPresetSerializer();
};

} // namespace Zdk
