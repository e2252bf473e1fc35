#include "paintdata/preset/ResourceLayersPreset.h"

#include "paintdata/DataException.h"
#include "paintdata/DataLayers.h"
#include "paintdata/model/DataContext.h"
#include "zdkqt/DebugStreams.h"

namespace Zdk {

namespace {

const QString logChannel = QStringLiteral("Layers Preset");

void resetLayer(PaintData::DataLayerBase& layer)
{
    layer.geometryMaskType = {};
    layer.enabledGeometryMask = true;
    layer.enabledUVTileDefault = true;
    layer.enabledUVTileList.clear();
    layer.enabledMeshDefault = true;
    layer.enabledMeshList.clear();
    if (auto* group = dynamic_cast<PaintData::DataLayerGroup*>(&layer); group && group->subStack) {
        for (PaintData::DataLayerBase& child : group->subStack->items)
            resetLayer(child);
    }
}

// Builds the root of a new preset from a document's layer group.
DataPreset::Creator fromLayerGroup(const Object& layerGroup)
{
    return [layerGroup](DataContext& context) -> Object {
        try {
            if (layerGroup.isNull() || layerGroup.typeName() != "DataLayerGroup")
                return {};
            Object root = context.createObject("DataLayersPreset");
            const Object copy = layerGroup.clone(&context, 0);
            ResourceLayersPreset::resetGeometryMasks(copy);
            root.setObject(ResourceLayersPresetDef::contentMember, copy);
            return root;
        } catch (const DataException&) {
            return {};
        }
    };
}

} // namespace

ResourceLayersPreset::ResourceLayersPreset(const QString& name, const Object& layerGroup, ResourceContext* parent)
    : DataPreset(name, fromLayerGroup(layerGroup), parent)
{
}

ResourceLayersPreset::ResourceLayersPreset(const QString& name, const QUrl& url, ResourceContext* parent,
                                           const QByteArray& version)
    : DataPreset(name, url, parent, version)
{
}

void ResourceLayersPreset::resetGeometryMasks(const Object& layer)
{
    if (layer.isNull())
        return;
    if (auto* data = dynamic_cast<PaintData::DataLayerBase*>(layer.rawData()))
        resetLayer(*data);
}

bool ResourceLayersPreset::hasOwnMetaData(const ResourceMetaData::Key& key) const
{
    return key.name == MetaDataKeys::Usage.name;
}

QVariant ResourceLayersPreset::ownMetaData(const ResourceMetaData::Key& key) const
{
    return hasOwnMetaData(key) ? QVariant(int(PRESET_LAYERS)) : QVariant();
}

bool ResourceLayersPreset::isValid(const Object&, const Object&) const
{
    return true;
}

void ResourceLayersPreset::prepareInstance(const Object& instance)
{
    try {
        instance.setPrimitive("label", Primitive(PaintData::ByteArray(guiName().toStdString())));
    } catch (const DataException& error) {
        dbgError(logChannel) << Q_FUNC_INFO << error.what();
    }
}

} // namespace Zdk
