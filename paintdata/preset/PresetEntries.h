#pragma once
// The entries of a preset archive that hold its encoded data, and the preset
// version text: a digest of the encoded data with the kind's extension.

#include "paintdata/Object.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

namespace Zdk {

class AbstractArchive;
class DataContext;

// Read first to last: the newest encoding a program wrote comes first.
inline constexpr const char* presetEntryNewest = "preset_2.bin";
inline constexpr const char* presetEntrySecond = "preset_1.bin";
inline constexpr const char* presetEntryFirst = "preset.bin";
inline constexpr const char* presetTocEntry = "resources.toc";

// The preset kind's behaviour, bound by the preset resource.
struct PresetCodec
{
    struct Decoded
    {
        std::unique_ptr<DataContext> context;
        bool upgraded = false;
    };

    // The data version in the stream's header; the stream is back at its start afterwards.
    std::function<std::uint64_t(std::istream&)> storedVersion;
    std::function<std::optional<Decoded>(std::istream&)> decode;
    std::function<void(std::ostream&, const Object& root)> encode;
    // Structural hash of the root object's data.
    std::function<std::uint64_t(const Object& root)> hash;
};

// Encodes the root into the entry; false when the entry does not open for writing.
bool writePresetEntry(const Object& root, AbstractArchive& archive, const QString& entry,
                      const std::function<void(std::ostream&, const Object&)>& encode);
// Copies the bytes; a missing source empties an existing destination entry.
bool copyPresetEntry(const AbstractArchive& source, const QString& sourceEntry, AbstractArchive& destination,
                     const QString& destinationEntry);
// Leaves an existing entry empty; true when there is none.
bool clearPresetEntry(AbstractArchive& archive, const QString& entry);

// Lower-case hexadecimal SHA-1 of the bytes, ".", the extension.
QByteArray presetVersionDigest(const QByteArray& bytes, const char* extension);

} // namespace Zdk
