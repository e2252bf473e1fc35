// The block copy of one archive entry into another, beside FileUrl because it
// is the one operation on two URLs.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/resource/FileUrl.h"

#include <QByteArray>

namespace Zdk {

std::expected<void, std::error_code> copyEntry(const FileUrl& source, const FileUrl& destination)
{
    constexpr qint64 kBlockSize = 0x100000;
    ArchiveDevice input(source.archive(), source.resolvedUrl(), QIODevice::ReadOnly);
    if (!input.isOpen() || input->size() == 0)
        return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    ArchiveDevice output(destination.archive(), destination.resolvedUrl(), QIODevice::WriteOnly);
    if (!output.isOpen() || !output->isWritable())
        return std::unexpected(std::make_error_code(std::errc::read_only_file_system));
    QByteArray buffer(kBlockSize, '\0');
    for (;;) {
        const qint64 read = input->read(buffer.data(), kBlockSize);
        if (read < 0)
            return std::unexpected(std::make_error_code(std::errc::broken_pipe));
        if (read == 0)
            break;
        if (output->write(buffer.constData(), read) != read)
            return std::unexpected(std::make_error_code(std::errc::broken_pipe));
    }
    output.close();
    input.close();
    return {};
}

} // namespace Zdk
