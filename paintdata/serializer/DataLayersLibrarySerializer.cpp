#include "paintdata/serializer/DataLayersLibrarySerializer.h"

#include "paintdata/DataException.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

namespace {

// Every layer-preset version before the current one stored the same tree.
class UnchangedLayersStep final : public IDataUpdater
{
public:
    explicit UnchangedLayersStep(std::uint32_t source) : m_source(source) {}
    void update(DynamicValue&, DataSerializerUserData*) override {}
    std::uint32_t sourceVersion() const override { return m_source; }

private:
    std::uint32_t m_source;
};

} // namespace

DataLayersLibrarySerializer::DataLayersLibrarySerializer()
{
    for (std::uint32_t source = 0; source < version(); ++source)
        registerUpdater(new UnchangedLayersStep(source));
    setFixUp(&upgradeLayersPresetPaintData);
}

DataLayersLibrarySerializer& DataLayersLibrarySerializer::instance()
{
    static DataLayersLibrarySerializer serializer;
    return serializer;
}

bool upgradeLayersPresetPaintData(DynamicValue& root)
{
    const std::uint32_t storedVersion = PaintDataUpgrade::readMember<std::uint32_t>(root, "preset_dataversion", 0);
    const auto current = static_cast<std::uint32_t>(PaintDataSerializer::version());
    if (storedVersion > current)
        throw DataException("Smart material data too recent for this software version");

    const bool changed = PaintDataSerializer::instance().applyUpdaters(root.member("layerGroup"), storedVersion, nullptr);
    root.member("preset_dataversion") = PaintDataUpgrade::bits32(current);
    return changed;
}

} // namespace Zdk
