#pragma once
// The HDF5 container of project and preset files: one byte dataset per entry,
// a group per folder, a checksum attribute on every dataset and sanity flags
// on the root group that reveal a file not closed properly.
//
// The library is not thread-safe: every function here is called with the
// lock of hdf5Mutex() held, and none of them takes it.
#include "paintdata/archive/Hdf5WritePattern.h"
#include "zdkqt/AlignedByteVector.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <hdf5.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Zdk {

// A container that reaches outside itself (external links, external raw data,
// virtual datasets); it is never used.
class external_link_error : public std::runtime_error {
public:
    explicit external_link_error(const QString& path = QString());
};

namespace hdf5 {

enum SanityFlag : std::uint8_t {
    // Open for writing, or was and never closed through the archive.
    NotClosedProperly = 1,
    // Was once opened for writing while NotClosedProperly was set; never cleared.
    MarkedCorrupted = 2,
};

inline constexpr const char* kSanityFlagsAttribute = "sanity_flags";
inline constexpr const char* kChecksumAttribute = "m3_x64_128";
// Entries up to this size are stored contiguously, larger ones in chunks.
inline constexpr std::uint64_t kContiguousLimit = 32768;
inline constexpr std::uint64_t kChunkSize = 65536;

// The one lock of every HDF5 call of the process.
QMutex& hdf5Mutex();

// Opens an existing container (read-write when asked and the file is
// writable) and marks it open for writing, or creates a new one unless
// read-only is asked. Negative when no file was opened. New containers keep
// track of their free space across sessions, so that space given up by a
// replaced or removed entry is used again by later writes instead of staying
// lost until the file is rewritten.
hid_t openFile(const QString& path, bool readOnly, WritePattern pattern = WritePattern::InPlace);
// Clears NotClosedProperly of a file open for writing, then closes it.
void closeFile(hid_t file);

// Whether the file is open and was opened for writing.
bool isOpenForWriting(hid_t file);

bool entryPathExists(hid_t file, const QString& path);

// Stores `bytes` at `path` as a new dataset, replacing an entry already there.
bool writeDataset(hid_t file, const QString& path, const AlignedByteVector& bytes,
                  WritePattern pattern = WritePattern::InPlace);

enum class ReadResult {
    Ok,
    // Missing, not a byte dataset, damaged, or beyond what the file can hold.
    Failed,
    // The bytes were read but do not match the stored checksum.
    InvalidChecksum,
};
// The first min(maxSize, size) bytes of the dataset at `path` into `out`; a
// whole-entry read is checked against the stored checksum.
ReadResult readDataset(hid_t file, const QString& path, AlignedByteVector& out, std::uint64_t maxSize);

// A whole-entry read whose bytes are in memory and whose checksum may still
// be being computed on another thread, so that the caller can go on reading
// the next entries meanwhile. The bytes must stay where they were read to
// until finish() returns or the read is destroyed.
class PendingRead {
public:
    struct State;
    explicit PendingRead(std::unique_ptr<State> state);
    ~PendingRead();
    PendingRead(PendingRead&&) noexcept;
    PendingRead& operator=(PendingRead&&) noexcept;

    // Waits for the checksum and checks the bytes against the stored one;
    // needs no lock. Empty when the bytes must be read again with
    // readDataset (their chunks turned out not to lie in one run).
    std::optional<ReadResult> finish();

private:
    std::unique_ptr<State> state_;
};

// Reads the whole dataset at `path` into `out` as readDataset does, and
// leaves the checking to the result's finish().
PendingRead startReadingDataset(hid_t file, const QString& path, AlignedByteVector& out);

std::uint8_t readSanityFlags(hid_t file);
void writeSanityFlags(hid_t file, std::uint8_t flags);

bool hasExternalLink(hid_t file);
bool isTextModeDamaged(const QString& path);

// The paths of every dataset reachable from the root group, in name order.
QStringList datasetPaths(hid_t file);

} // namespace hdf5
} // namespace Zdk
