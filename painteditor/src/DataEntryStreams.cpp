#include "painteditor/src/DataEntryStreams.h"

#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/ArchiveDevice.h"

namespace Zdk {

std::istringstream readEntryStream(ArchiveDevice& device)
{
    const QByteArray bytes = device->readAll();
    return std::istringstream(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                              std::ios::in | std::ios::binary);
}

void writeEntryDocument(ArchiveDevice& device, const IDataSerializer& serializer, const DataValue& value,
                        const QString& entryPath)
{
    std::ostringstream stream(std::ios::out | std::ios::binary);
    serializer.binaryEncode(stream, value);
    const std::string bytes = std::move(stream).str();
    if (device->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw save_document_error(
            QStringLiteral("Failed to write document file '%1'").arg(entryPath).toStdString());
    device.close();
}

} // namespace Zdk
