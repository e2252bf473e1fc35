#pragma once
// Binary data documents as archive entries: the serializers work on seekable
// standard streams, the archives on Qt devices.
#include "paintdata/encoding/DataSerializer.h"

#include <QString>

#include <sstream>

namespace Zdk {

class AbstractArchive;
class ArchiveDevice;

// The whole entry as a seekable stream; empty when the device reads nothing.
std::istringstream readEntryStream(ArchiveDevice& device);

// Encodes the value at the serializer's current version into the open entry
// and closes it; throws save_document_error when the device takes fewer bytes.
void writeEntryDocument(ArchiveDevice& device, const IDataSerializer& serializer, const DataValue& value,
                        const QString& entryPath);

} // namespace Zdk
