#pragma once
// One file that assimp reads or writes: a device of an archive entry, handed
// back to its archive when the stream goes.
#include <assimp/IOStream.hpp>

class QIODevice;

namespace Zdk {

class AbstractArchive;

class ZdkAssimpIOStream : public Assimp::IOStream {
public:
    // Takes the device that `archive` opened; the archive outlives the stream.
    ZdkAssimpIOStream(QIODevice* device, const AbstractArchive* archive);
    ~ZdkAssimpIOStream() override;

    // Element counts; a failed device read or write gives 0.
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    // aiOrigin_END counts the offset back from the end.
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override;
    size_t FileSize() const override;
    void Flush() override;

    QIODevice* device() const { return device_; }

private:
    QIODevice* device_;
    const AbstractArchive* archive_;
};

} // namespace Zdk
