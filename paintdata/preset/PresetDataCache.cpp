#include "paintdata/preset/PresetDataCache.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/model/DataContext.h"
#include "zdkqt/QIODeviceStream.h"

#include <exception>
#include <optional>

namespace Zdk {

std::string PresetDataCache::keyOf(const AbstractArchive& archive)
{
    return archive.url().toString().toStdString();
}

void PresetDataCache::insert(const AbstractArchive& archive, const Record& record)
{
    m_records.try_emplace(keyOf(archive), record);
}

const PresetDataCache::Record* PresetDataCache::record(const AbstractArchive& archive) const
{
    const auto it = m_records.find(keyOf(archive));
    return it == m_records.end() ? nullptr : &it->second;
}

PresetDataCache::ReadResult PresetDataCache::read(const AbstractArchive& archive, const PresetCodec& codec)
{
    m_records.clear();
    std::optional<std::uint64_t> storedVersion;
    for (const char* entry : {presetEntryNewest, presetEntrySecond, presetEntryFirst}) {
        ArchiveDevice device(const_cast<AbstractArchive*>(&archive), QUrl(QString::fromLatin1(entry)),
                             QIODevice::ReadOnly);
        if (!device.isOpen())
            continue;
        ReadResult result;
        try {
            Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
            const std::uint64_t version = codec.storedVersion(stream);
            if (!storedVersion)
                storedVersion = version;
            std::optional<PresetCodec::Decoded> decoded = codec.decode(stream);
            if (decoded && decoded->context && decoded->context->root().isValid()) {
                insert(archive, {codec.hash(decoded->context->root()), *storedVersion, decoded->upgraded});
                result.ok = true;
                result.context = std::move(decoded->context);
                result.upgraded = decoded->upgraded;
                result.size = device->size();
            }
        } catch (const std::exception&) {
            // A foreign, damaged or too recent encoding: the next one may do.
        }
        device.close();
        if (result.ok)
            return result;
    }
    return {};
}

bool PresetDataCache::write(const Object& root, const AbstractArchive* source, AbstractArchive& destination,
                            const PresetCodec& codec)
{
    const std::uint64_t hash = codec.hash(root);
    const Record* known = source ? record(*source) : nullptr;
    const QString newest = QString::fromLatin1(presetEntryNewest);
    const QString second = QString::fromLatin1(presetEntrySecond);
    const QString first = QString::fromLatin1(presetEntryFirst);

    if (!known || known->contentHash != hash) {
        clearPresetEntry(destination, newest);
        clearPresetEntry(destination, second);
        if (!writePresetEntry(root, destination, first, codec.encode))
            return false;
        insert(destination, {hash, m_currentVersion, false});
        return true;
    }

    const Record recorded = *known;
    const bool sameArchive = source == &destination;
    if (recorded.upgraded) {
        // This program is newer than every encoding stored unless a newer one wrote "preset_2.bin".
        const bool newestSlot = recorded.storedVersion < m_currentVersion;
        const QString& target = newestSlot ? newest : second;
        if (newestSlot)
            copyPresetEntry(*source, newest, destination, second);
        if (!sameArchive) {
            copyPresetEntry(*source, first, destination, first);
            if (!newestSlot)
                copyPresetEntry(*source, newest, destination, newest);
        }
        if (!writePresetEntry(root, destination, target, codec.encode))
            return false;
        insert(destination, {hash, std::max(recorded.storedVersion, m_currentVersion), false});
        return true;
    }

    if (sameArchive)
        return true;
    copyPresetEntry(*source, newest, destination, newest);
    copyPresetEntry(*source, second, destination, second);
    if (!copyPresetEntry(*source, first, destination, first))
        return false;
    insert(destination, recorded);
    return true;
}

} // namespace Zdk
