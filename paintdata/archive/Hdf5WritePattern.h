#pragma once

namespace Zdk::hdf5 {

// How an HDF5 container is written.
enum class WritePattern {
    // Changed where it stands (presets): an entry being replaced stays until
    // the new one is complete, so a failed write keeps it.
    InPlace,
    // Written as a whole and published only once complete (the new file of a
    // save), where a failed write discards the whole file anyway: a replaced
    // entry gives its space to the new one first, and the library's metadata
    // is gathered in large blocks, so that the chunks of a large entry lie in
    // one run of the file and read back with a few large reads. Such files
    // are never smaller than one block.
    WholeFile,
};

} // namespace Zdk::hdf5
