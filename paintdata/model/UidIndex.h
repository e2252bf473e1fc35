#pragma once
// Each context's map from uid to object, with the counter of fresh uids.
// It does not own the objects: owners take them out before destroying them.

#include "paintdata/DataValueTypes.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Zdk {

namespace PaintData {
class DataObjectBase;
}

class UidIndex
{
public:
    PaintData::DataObjectBase* findObject(std::uint64_t uid) const;
    // The smallest free uid not below the counter; the counter ends one above it.
    std::uint64_t allocateUid();
    // Keeps an existing entry of the same uid; returns the new counter.
    std::uint64_t registerObject(PaintData::DataObjectBase* object);
    void unregisterUid(std::uint64_t uid);
    // Removes the entry of the object's uid only when it names this very object,
    // so that deleting an object never drops another one registered under its uid.
    void unregisterObject(const PaintData::DataObjectBase* object);
    // The root and every object it owns.
    void registerTree(PaintData::DataObjectBase* root);
    void unregisterTree(PaintData::DataObjectBase* root);
    void unregisterTreeByUid(std::uint64_t uid);

    std::uint64_t nextUid() const { return m_nextUid; }
    std::size_t size() const { return m_objects.size(); }

private:
    boost::unordered_map<std::uint64_t, PaintData::DataObjectBase*> m_objects;
    std::uint64_t m_nextUid = 1;
};

} // namespace Zdk
