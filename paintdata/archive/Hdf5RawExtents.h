#pragma once
// Where the bytes of a dataset lie in its file, so that large entries can be
// read with plain positioned reads instead of chunk by chunk through the
// library. Called with the lock of hdf5Mutex() held.
#include <hdf5.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Zdk::hdf5 {

// Bytes [datasetOffset, datasetOffset + length) of a dataset, stored from
// fileOffset on.
struct FileExtent {
    std::uint64_t datasetOffset = 0;
    std::uint64_t fileOffset = 0;
    std::uint64_t length = 0;
};

// The file descriptor of a file opened with the default POSIX driver and no
// user block (so that addresses are file offsets); -1 otherwise.
int rawFileDescriptor(hid_t file);

enum class ChunkLookup {
    // Every chunk is looked up (a few microseconds each).
    EveryChunk,
    // When the first and the last chunk lie where one run of adjacent chunks
    // would put them, that run is assumed. A single write of a whole entry
    // stores it that way; the caller must check the bytes against their
    // checksum and look every chunk up when they differ.
    AssumeOneRun,
};

// The extents holding the `size` bytes of an unfiltered dataset of one-byte
// elements stored in the file itself, in order, adjacent ones merged. Empty
// when only the library can tell: storage not allocated (read as the fill
// value), compact or other layouts, or addresses past the end of the file.
std::vector<FileExtent> rawExtents(hid_t file, hid_t dataset, std::uint64_t size, ChunkLookup lookup);

// Reads `length` bytes at `offset` of the descriptor into `destination`.
bool readFully(int descriptor, std::uint64_t offset, std::uint8_t* destination, std::uint64_t length);

} // namespace Zdk::hdf5
