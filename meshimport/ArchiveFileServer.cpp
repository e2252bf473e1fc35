#include "meshimport/ArchiveFileServer.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/FileSystemArchive.h"

#include <assimp/IOStream.hpp>

#include <QFile>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zdk {
namespace {

struct StreamClose {
    ZdkAssimpIOSystem* io;
    void operator()(Assimp::IOStream* stream) const { io->Close(stream); }
};

// A regular file only: opening a pipe or a device could block or never end.
int openRegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ArchiveFileServer::ArchiveFileServer(const QUrl& folder)
{
    io_.confineTo(folder);
}

bool ArchiveFileServer::exists(const QByteArray& name)
{
    return io_.Exists(name.constData());
}

std::uint64_t ArchiveFileServer::size(const QByteArray& name)
{
    const std::unique_ptr<Assimp::IOStream, StreamClose> stream(io_.Open(name.constData(), "rb"), StreamClose{&io_});
    return stream ? stream->FileSize() : 0;
}

int ArchiveFileServer::open(const QByteArray& name)
{
    const QUrl url = urlFromAssimpName(name.constData());
    if (!url.isValid() || url.isRelative() || !io_.isAllowed(url))
        return -1;
    if (url.isLocalFile() && dynamic_cast<const FileSystemArchive*>(AbstractArchive::findArchive(url)) != nullptr)
        return openRegularFile(url.toLocalFile());

    const std::unique_ptr<Assimp::IOStream, StreamClose> stream(io_.Open(name.constData(), "rb"), StreamClose{&io_});
    if (!stream)
        return -1;
    const int copy = ::memfd_create("atelion-archive-entry", MFD_CLOEXEC);
    if (copy < 0)
        return -1;
    QFile out;
    bool copied = out.open(copy, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    std::vector<char> buffer(std::size_t(1) << 20);
    while (copied) {
        const std::size_t got = stream->Read(buffer.data(), 1, buffer.size());
        if (got == 0)
            break;
        copied = out.write(buffer.data(), qint64(got)) == qint64(got);
    }
    copied = copied && out.flush();
    out.close();
    if (!copied || ::lseek(copy, 0, SEEK_SET) != 0) {
        ::close(copy);
        return -1;
    }
    return copy;
}

} // namespace Zdk
