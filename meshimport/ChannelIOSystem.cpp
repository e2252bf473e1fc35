#include "meshimport/ChannelIOSystem.h"

#include "zdkqt/helperprocess/HelperChannel.h"

#include <assimp/IOStream.hpp>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Zdk {
namespace {

// A file the program opened, read at a position of its own.
class DescriptorStream : public Assimp::IOStream {
public:
    DescriptorStream(int fd, std::size_t size)
        : fd_(fd)
        , size_(size)
    {
    }
    ~DescriptorStream() override { ::close(fd_); }

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0)
            return 0;
        const std::size_t wanted = size * count / size == count ? size * count : 0;
        std::size_t done = 0;
        while (done < wanted && position_ < size_) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, wanted - done, off_t(position_));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += std::size_t(got);
            position_ += std::size_t(got);
        }
        return done / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        std::size_t target = 0;
        switch (origin) {
        case aiOrigin_SET: target = offset; break;
        case aiOrigin_CUR: target = position_ + offset; break;
        case aiOrigin_END: target = size_ - offset; break;
        default: return AI_FAILURE;
        }
        if ((origin == aiOrigin_END && offset > size_) || target > size_)
            return AI_FAILURE;
        position_ = target;
        return AI_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return size_; }
    void Flush() override {}

private:
    int fd_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace

ChannelIOSystem::ChannelIOSystem(HelperChannel& channel)
    : channel_(channel)
{
}

bool ChannelIOSystem::Exists(const char* name) const
{
    return name != nullptr && channel_.exists(QByteArray(name));
}

char ChannelIOSystem::getOsSeparator() const
{
    return '/';
}

Assimp::IOStream* ChannelIOSystem::Open(const char* name, const char* mode)
{
    if (name == nullptr || (mode != nullptr && (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr)))
        return nullptr;
    const int fd = channel_.open(QByteArray(name));
    struct stat info {};
    if (fd < 0)
        return nullptr;
    if (::fstat(fd, &info) != 0 || info.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    return new DescriptorStream(fd, std::size_t(info.st_size));
}

void ChannelIOSystem::Close(Assimp::IOStream* stream)
{
    delete stream;
}

bool ChannelIOSystem::ComparePaths(const char* one, const char* second) const
{
    if (one == nullptr || second == nullptr)
        return one == second;
    return std::strcmp(one, second) == 0;
}

} // namespace Zdk
