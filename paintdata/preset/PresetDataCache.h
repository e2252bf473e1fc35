#pragma once
// What a preset read from and wrote to each archive, so that a save leaves
// the encodings of other program versions in place while the content is
// unchanged: an older program still finds its "preset.bin", a newer one its
// own newer encoding.

#include "paintdata/preset/PresetEntries.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Zdk {

class PresetDataCache
{
public:
    struct Record
    {
        std::uint64_t contentHash = 0;
        std::uint64_t storedVersion = 0;
        bool upgraded = false;
    };

    struct ReadResult
    {
        bool ok = false;
        std::unique_ptr<DataContext> context;
        bool upgraded = false;
        std::int64_t size = 0;
    };

    explicit PresetDataCache(std::uint64_t currentVersion) : m_currentVersion(currentVersion) {}

    // The newest decodable encoding; forgets every earlier record.
    ReadResult read(const AbstractArchive& archive, const PresetCodec& codec);
    // Writes the root from `source` (may be null) into `destination`.
    bool write(const Object& root, const AbstractArchive* source, AbstractArchive& destination,
               const PresetCodec& codec);

    const Record* record(const AbstractArchive& archive) const;

private:
    static std::string keyOf(const AbstractArchive& archive);
    // An existing record is kept unchanged.
    void insert(const AbstractArchive& archive, const Record& record);

    std::uint64_t m_currentVersion;
    std::unordered_map<std::string, Record> m_records;
};

} // namespace Zdk
