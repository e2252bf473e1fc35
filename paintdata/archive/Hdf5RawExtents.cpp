#include "paintdata/archive/Hdf5RawExtents.h"

#include "paintdata/archive/Hdf5Handle.h"

#include <H5FDsec2.h>

#include <cerrno>
#include <unistd.h>

namespace Zdk::hdf5 {
namespace {

bool append(std::vector<FileExtent>& extents, std::uint64_t datasetOffset, haddr_t address, std::uint64_t length,
            std::uint64_t fileSize)
{
    if (address == HADDR_UNDEF || address > fileSize || length > fileSize - address)
        return false;
    if (!extents.empty()) {
        FileExtent& last = extents.back();
        if (last.fileOffset + last.length == address && last.datasetOffset + last.length == datasetOffset) {
            last.length += length;
            return true;
        }
    }
    extents.push_back({datasetOffset, address, length});
    return true;
}

} // namespace

int rawFileDescriptor(hid_t file)
{
    Handle access(H5Fget_access_plist(file), H5Pclose);
    Handle creation(H5Fget_create_plist(file), H5Pclose);
    hsize_t userBlock = 0;
    if (!access.valid() || !creation.valid() || H5Pget_driver(access.get()) != H5FD_SEC2
        || H5Pget_userblock(creation.get(), &userBlock) < 0 || userBlock != 0)
        return -1;
    void* handle = nullptr;
    if (H5Fget_vfd_handle(file, access.get(), &handle) < 0 || !handle)
        return -1;
    return *static_cast<int*>(handle);
}

std::vector<FileExtent> rawExtents(hid_t file, hid_t dataset, std::uint64_t size, ChunkLookup lookup)
{
    std::vector<FileExtent> extents;
    hsize_t fileSize = 0;
    Handle creation(H5Dget_create_plist(dataset), H5Pclose);
    if (size == 0 || !creation.valid() || H5Fget_filesize(file, &fileSize) < 0)
        return {};
    switch (H5Pget_layout(creation.get())) {
    case H5D_CONTIGUOUS:
        if (!append(extents, 0, H5Dget_offset(dataset), size, fileSize))
            return {};
        return extents;
    case H5D_CHUNKED: {
        hsize_t chunkLength = 0;
        if (H5Pget_chunk(creation.get(), 1, &chunkLength) != 1 || chunkLength == 0)
            return {};
        // Where the chunk starting at `offset` lies; HADDR_UNDEF when it is
        // not stored as the system stores its chunks.
        const auto chunkAddress = [&](std::uint64_t offset) {
            const hsize_t coordinates = offset;
            unsigned filters = 0;
            haddr_t address = HADDR_UNDEF;
            hsize_t storedLength = 0;
            if (H5Dget_chunk_info_by_coord(dataset, &coordinates, &filters, &address, &storedLength) < 0 || filters != 0
                || storedLength != chunkLength)
                return HADDR_UNDEF;
            return address;
        };
        if (lookup == ChunkLookup::AssumeOneRun) {
            const std::uint64_t lastChunk = (size - 1) / chunkLength * chunkLength;
            const haddr_t first = chunkAddress(0);
            const haddr_t last = lastChunk ? chunkAddress(lastChunk) : first;
            if (first != HADDR_UNDEF && last == first + lastChunk && append(extents, 0, first, size, fileSize))
                return extents;
            extents.clear();
        }
        for (std::uint64_t offset = 0; offset < size; offset += chunkLength)
            if (!append(extents, offset, chunkAddress(offset), std::min<std::uint64_t>(chunkLength, size - offset), fileSize))
                return {};
        return extents;
    }
    default:
        return {};
    }
}

bool readFully(int descriptor, std::uint64_t offset, std::uint8_t* destination, std::uint64_t length)
{
    while (length > 0) {
        const ssize_t read = pread(descriptor, destination, length, off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        offset += std::uint64_t(read);
        destination += read;
        length -= std::uint64_t(read);
    }
    return true;
}

} // namespace Zdk::hdf5
