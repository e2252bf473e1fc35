#pragma once
// A layer preset (a smart material): a data preset whose root is a
// DataLayersPreset holding a group of layers in its "layerGroup" member,
// stored in "wmsm" files. Its usage is always "smartmaterial".

#include "paintdata/preset/DataPresetImpl.h"
#include "paintdata/serializer/DataLayersLibrarySerializer.h"

namespace Zdk {

struct ResourceLayersPresetDef
{
    static IDataSerializer& serializer() { return DataLayersLibrarySerializer::instance(); }
    static constexpr const char* contentMember = "layerGroup";
    static constexpr const char* extension = "wmsm";
    static constexpr const char* rootTypeName = "DataLayersPreset";
};

class ResourceLayersPreset : public DataPreset, public DataPresetImpl<ResourceLayersPresetDef>
{
    Q_OBJECT

public:
    // A new preset holding a copy of `layerGroup`, its geometry masks reset;
    // it fails to initialise when `layerGroup` is no DataLayerGroup.
    ResourceLayersPreset(const QString& name, const Object& layerGroup, ResourceContext* parent);
    ResourceLayersPreset(const QString& name, const QUrl& url, ResourceContext* parent, const QByteArray& version);

    // Resets the geometry-mask settings of the layer and, for a group, of
    // every layer under it: they belong to the document the layers came
    // from. Nothing for a null handle or an object that is no layer.
    static void resetGeometryMasks(const Object& layer);

    Usages supportedUsages() const override { return PRESET_LAYERS; }
    bool hasOwnMetaData(const ResourceMetaData::Key& key) const override;
    QVariant ownMetaData(const ResourceMetaData::Key& key) const override;

    bool isValid(const Object& content, const Object& root) const override;
    void prepareContent(const Object& content) override { resetGeometryMasks(content); }
    void fillMetaData(const MetaDataSetter&, const Object&) override {}

protected:
    // Labels the copy applied to a document with the preset's display name.
    void prepareInstance(const Object& instance) override;
    void initializeFromRoot(const Object&) override {}
};

} // namespace Zdk
