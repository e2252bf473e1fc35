#pragma once
// Row kernels of the component-type conversion: the plain per-value rules,
// the vector blocks where the processor has them, and the dithered form.
#include "zdkqt/surfaces/ComponentValues.h"
#include "zdkqt/surfaces/Surface.h"

#include <cstddef>
#include <cstdint>

namespace Zdk::Surfaces::ComponentKernels {

enum class Kind : int { U8 = 0, U16 = 1, F16 = 2, F32 = 3, None = 4 };

// The kind of a format's component type.
Kind kindOf(PixelFormat format);
std::size_t bytesOf(Kind kind);

// Converts `count` components of one row.
using RowFunction = void (*)(const std::uint8_t* source, std::uint8_t* destination, std::size_t count);

// The scalar kernel of a pair of different kinds; null for an equal pair.
RowFunction plainRow(Kind from, Kind to);
// The vector kernel of a pair, when the processor has what it needs and both
// pitches allow its aligned blocks; else null. Its leftover values of each
// row follow the scalar rules. A streaming kernel (where the pair has one)
// writes past the caches and needs 16-byte aligned rows and finishStreaming()
// once the last row is written.
RowFunction vectorRow(Kind from, Kind to, std::int64_t sourcePitch, std::int64_t destinationPitch,
                      bool streaming = false);
void finishStreaming();

// Whether a pair narrows, and so can be dithered.
bool isNarrowing(Kind from, Kind to);
// Error-diffusion conversion of a narrowing pair: rows, columns and channels
// are those of the source; channels whose bit is clear follow the plain rule.
void ditherRows(const Surface& source, Surface& destination, Kind from, Kind to, std::uint8_t ditherChannels);

} // namespace Zdk::Surfaces::ComponentKernels
