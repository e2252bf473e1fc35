#pragma once
// A tool preset: a data preset whose root is a DataToolPreset holding the
// tool's settings in its "preset" member, stored in "wmpr" files.

#include "paintdata/preset/DataPresetImpl.h"
#include "paintdata/serializer/DataToolsLibrarySerializer.h"

namespace Zdk {

struct ResourcePresetDef
{
    static IDataSerializer& serializer() { return DataToolsLibrarySerializer::instance(); }
    static constexpr const char* contentMember = "preset";
    static constexpr const char* extension = "wmpr";
    static constexpr const char* rootTypeName = "DataToolPreset";
};

class ResourcePreset : public DataPreset, public DataPresetImpl<ResourcePresetDef>
{
    Q_OBJECT

public:
    // A new tool preset of the type, holding a copy-free new root built by `creator`.
    ResourcePreset(const QString& name, const Creator& creator, ResourceContext* parent);
    ResourcePreset(const QString& name, const QUrl& url, ResourceContext* parent, const QByteArray& version);

    // The root's "type" as read at initialisation (1, 2 or 4; 0 before).
    std::uint32_t presetType() const { return m_type; }

    Usages supportedUsages() const override { return PRESET_TOOL; }
    bool isValid(const Object& content, const Object& root) const override;
    void prepareContent(const Object& content) override;
    void fillMetaData(const MetaDataSetter& setter, const Object& root) override;

protected:
    void prepareInstance(const Object& instance) override;
    void initializeFromRoot(const Object& root) override;

private:
    std::uint32_t m_type = 0;
};

} // namespace Zdk
