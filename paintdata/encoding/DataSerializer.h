#pragma once
// The versioned serializer of one document kind: it stamps documents with its
// current schema version and brings older ones up to it through its chain of
// update steps, one step per source version.

#include "paintdata/encoding/DataDocumentDecoder.h"
#include "paintdata/encoding/DataValue.h"

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <vector>

namespace Zdk {

// The caller's data handed unchanged to every step of one decode.
class DataSerializerUserData : private boost::noncopyable
{
public:
    virtual ~DataSerializerUserData() = default;
};

// One step of a chain: rewrites a decoded tree of its source version into the next version.
class IDataUpdater : private boost::noncopyable
{
public:
    virtual ~IDataUpdater() = default;
    virtual void update(DynamicValue& tree, DataSerializerUserData* userData) = 0;
    virtual std::uint32_t sourceVersion() const = 0;
};

class IDataSerializer : private boost::noncopyable
{
public:
    using ReadData = DecodedData;
    // Runs after the steps on every load; true when it changed the tree.
    using FixUp = std::function<bool(DynamicValue& tree)>;

    virtual ~IDataSerializer();
    // One more than the newest step's source version.
    virtual std::uint64_t currentVersion() const = 0;

    // Appends the step and takes ownership; returns it.
    IDataUpdater* addUpdater(IDataUpdater* step);
    IDataUpdater* registerUpdater(IDataUpdater* step) { return addUpdater(step); }
    // The first registered step of that source version, or null.
    IDataUpdater* updaterFor(std::uint64_t version) const;
    const std::vector<IDataUpdater*>& updaters() const { return m_updaters; }

    // Writes an Object, Struct or Primitive at the current version, or at an explicit one.
    void binaryEncode(std::ostream& stream, const DataValue& value) const;
    void binaryEncode(std::ostream& stream, const DataValue& value, std::uint32_t dataVersion) const;
    // Decodes with the current version as runtime version and this chain as update.
    DecodeResult binaryDecode(std::istream& stream, DataSerializerUserData* userData = nullptr) const;
    // Both versions are stored when asked for; the stream is back at position 0 afterwards.
    bool needsUpgrade(std::istream& stream, std::uint64_t* storedVersion = nullptr,
                      std::uint64_t* currentVersionOut = nullptr) const;
    std::uint32_t readVersion(std::istream& stream) const;

    // Runs the steps from fromVersion up to the current version in version
    // order, then the fix-up; true when the tree changed. A version above the
    // current one, or a missing step, is refused with DataException.
    bool applyUpdaters(DynamicValue& tree, std::uint64_t fromVersion, DataSerializerUserData* userData) const;

protected:
    IDataSerializer() = default;
    // Set by a concrete serializer's constructor when its documents need a correction on every load.
    void setFixUp(FixUp fixUp) { m_fixUp = std::move(fixUp); }
    const FixUp& postUpgradeHook() const { return m_fixUp; }

private:
    std::vector<IDataUpdater*> m_updaters;
    FixUp m_fixUp;
};

} // namespace Zdk
