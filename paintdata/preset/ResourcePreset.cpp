#include "paintdata/preset/ResourcePreset.h"

#include "paintdata/DataException.h"

namespace Zdk {

namespace {

// The kind of tool the preset is for, as the shelf filters tool presets.
const ResourceMetaData::Key toolPresetTypeKey(QStringLiteral("ToolPresetType"), ResourceMetaData::Versioned);

std::uint32_t toolType(const Object& root)
{
    const Primitive type = root.getPrimitive("type");
    const std::uint32_t value = type.type() == 11 ? type.asUInt() : 0;
    return value == 1 || value == 2 || value == 4 ? value : 0;
}

} // namespace

ResourcePreset::ResourcePreset(const QString& name, const Creator& creator, ResourceContext* parent)
    : DataPreset(name, creator, parent)
{
}

ResourcePreset::ResourcePreset(const QString& name, const QUrl& url, ResourceContext* parent,
                               const QByteArray& version)
    : DataPreset(name, url, parent, version)
{
}

bool ResourcePreset::isValid(const Object& content, const Object& root) const
{
    return content.isValid() && root.isValid() && root.typeName() == ResourcePresetDef::rootTypeName;
}

void ResourcePreset::prepareContent(const Object&)
{
}

void ResourcePreset::fillMetaData(const MetaDataSetter& setter, const Object& root)
{
    setter(toolPresetTypeKey, toolType(root));
}

void ResourcePreset::prepareInstance(const Object&)
{
}

void ResourcePreset::initializeFromRoot(const Object& root)
{
    m_type = toolType(root);
}

} // namespace Zdk
