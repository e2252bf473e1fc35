#include "meshimport/ChannelIOSystem.h"

#include "zdkqt/helperprocess/HelperChannel.h"

#include <assimp/IOStream.hpp>

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zdk {
namespace {

// A file the program opened, mapped whole: readers that take a few bytes
// at a time cost no call into the kernel each.
class MappedStream : public Assimp::IOStream {
public:
    MappedStream(const void* bytes, std::size_t size)
        : bytes_(static_cast<const char*>(bytes))
        , size_(size)
    {
    }
    ~MappedStream() override
    {
        if (size_ != 0)
            ::munmap(const_cast<char*>(bytes_), size_);
    }

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0 || position_ >= size_)
            return 0;
        const std::size_t items = std::min(count, (size_ - position_) / size);
        std::memcpy(buffer, bytes_ + position_, items * size);
        position_ += items * size;
        return items;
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
        if ((origin == aiOrigin_END && offset > size_) || (origin == aiOrigin_CUR && offset > size_ - position_)
            || target > size_)
            return AI_FAILURE;
        position_ = target;
        return AI_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return size_; }
    void Flush() override {}

private:
    const char* bytes_;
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
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && info.st_size >= 0;
    void* bytes = sized && info.st_size > 0
        ? ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0)
        : nullptr;
    ::close(fd);
    if (!sized || bytes == MAP_FAILED)
        return nullptr;
    return new MappedStream(bytes, bytes != nullptr ? std::size_t(info.st_size) : 0);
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
