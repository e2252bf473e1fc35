#pragma once

namespace Zdk::hdf5 {

// How a write replaces an entry already in an HDF5 container.
enum class Replacement {
    // Only once the new entry is complete, so a failed write keeps the old
    // one; its space is free only afterwards.
    AfterWriting,
    // The old entry is removed first, so that the new one can take its space:
    // for files published only when whole (a save's new file), where a failed
    // write discards the whole file anyway.
    InItsSpace,
};

} // namespace Zdk::hdf5
