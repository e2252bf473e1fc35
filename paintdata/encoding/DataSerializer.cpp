#include "paintdata/encoding/DataSerializer.h"

#include "paintdata/DataException.h"
#include "paintdata/encoding/DataDocumentEncoder.h"

namespace Zdk {

IDataSerializer::~IDataSerializer()
{
    for (IDataUpdater* step : m_updaters)
        delete step;
}

IDataUpdater* IDataSerializer::addUpdater(IDataUpdater* step)
{
    m_updaters.push_back(step);
    return step;
}

IDataUpdater* IDataSerializer::updaterFor(std::uint64_t version) const
{
    for (IDataUpdater* step : m_updaters) {
        if (step->sourceVersion() == version)
            return step;
    }
    return nullptr;
}

void IDataSerializer::binaryEncode(std::ostream& stream, const DataValue& value) const
{
    binaryEncode(stream, value, static_cast<std::uint32_t>(currentVersion()));
}

void IDataSerializer::binaryEncode(std::ostream& stream, const DataValue& value, std::uint32_t dataVersion) const
{
    if (const Object* object = value.object())
        encodeData(stream, *object, dataVersion);
    else if (const Struct* structValue = value.structValue())
        encodeData(stream, *structValue, dataVersion);
    else if (const Primitive* primitive = value.primitive())
        encodeData(stream, *primitive, dataVersion);
    else
        throw DataException("'%1%' can only encode Object, Struct or Primitive", "Zdk::IDataSerializer::binaryEncode");
}

DecodeResult IDataSerializer::binaryDecode(std::istream& stream, DataSerializerUserData* userData) const
{
    return decodeData(stream, static_cast<std::uint32_t>(currentVersion()),
                      [this, userData](DynamicValue& tree, std::uint64_t version) {
                          return applyUpdaters(tree, version, userData);
                      });
}

bool IDataSerializer::needsUpgrade(std::istream& stream, std::uint64_t* storedVersion,
                                   std::uint64_t* currentVersionOut) const
{
    const std::uint64_t current = currentVersion();
    if (currentVersionOut)
        *currentVersionOut = current;
    const std::uint64_t stored = readDataVersion(stream, false);
    if (storedVersion)
        *storedVersion = stored;
    return stored < current;
}

std::uint32_t IDataSerializer::readVersion(std::istream& stream) const
{
    return readDataVersion(stream, false);
}

bool IDataSerializer::applyUpdaters(DynamicValue& tree, std::uint64_t fromVersion,
                                    DataSerializerUserData* userData) const
{
    if (fromVersion > currentVersion())
        throw DataDecodeTooRecent(static_cast<std::uint32_t>(fromVersion), static_cast<std::uint32_t>(currentVersion()));
    // Every step is looked up before the first one runs: a gap in the chain
    // refuses the document without leaving the tree half upgraded.
    std::vector<IDataUpdater*> steps;
    for (std::uint64_t version = fromVersion; version != currentVersion(); ++version) {
        IDataUpdater* step = updaterFor(version);
        if (!step)
            throw DataException("No update step from data version %1%", version);
        steps.push_back(step);
    }
    for (IDataUpdater* step : steps)
        step->update(tree, userData);
    bool changed = fromVersion != currentVersion();
    if (m_fixUp)
        changed = m_fixUp(tree) || changed;
    return changed;
}

} // namespace Zdk
