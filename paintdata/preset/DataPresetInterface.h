#pragma once
// What a preset kind (tool presets, layer presets, smart masks) tells the
// common preset resource: its content member, file extension, serializer and
// the few decisions that differ between kinds.

#include "paintdata/preset/PresetEntries.h"
#include "paintdata/resource/ResourceMetaData.h"

#include <functional>

namespace Zdk {

class DataPresetInterface
{
public:
    using MetaDataSetter = std::function<void(const ResourceMetaData::Key& key, const QVariant& value)>;

    virtual ~DataPresetInterface() = default;

    // The root's member that holds the preset proper.
    virtual const char* contentMemberName() const = 0;
    virtual QString fileExtension() const = 0;
    virtual QByteArray versionText(AbstractArchive* archive, const Object& root) const = 0;
    virtual std::optional<PresetCodec::Decoded> readFromStream(std::istream& stream) const = 0;
    virtual void writeToStream(std::ostream& stream, const Object& root) const = 0;
    virtual std::uint64_t structuralHash(const Object& root) const = 0;
    virtual bool needsUpgrade(std::istream& stream) const = 0;
    virtual std::uint64_t currentVersion() const = 0;
    // The data version in the header; DataException for a stream that is no data document.
    virtual std::uint64_t storedVersion(std::istream& stream) const = 0;
    virtual bool isValid(const Object& content, const Object& root) const = 0;
    virtual void prepareContent(const Object& content) = 0;
    virtual void fillMetaData(const MetaDataSetter& setter, const Object& root) = 0;
};

} // namespace Zdk
