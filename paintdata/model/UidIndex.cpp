#include "paintdata/model/UidIndex.h"

#include "paintdata/DataObjectBase.h"
#include "paintdata/model/OwnedObjectWalk.h"

#include <algorithm>

namespace Zdk {

using namespace PaintData;

DataObjectBase* UidIndex::findObject(std::uint64_t uid) const
{
    const auto it = m_objects.find(uid);
    return it == m_objects.end() ? nullptr : it->second;
}

std::uint64_t UidIndex::allocateUid()
{
    std::uint64_t uid = m_nextUid;
    for (;;) {
        m_nextUid = uid + 1;
        if (m_objects.find(uid) == m_objects.end())
            return uid;
        ++uid;
    }
}

std::uint64_t UidIndex::registerObject(DataObjectBase* object)
{
    m_objects.emplace(object->uid, object);
    m_nextUid = std::max(m_nextUid, object->uid + 1);
    return m_nextUid;
}

void UidIndex::unregisterUid(std::uint64_t uid)
{
    m_objects.erase(uid);
}

void UidIndex::unregisterObject(const DataObjectBase* object)
{
    const auto it = m_objects.find(object->uid);
    if (it != m_objects.end() && it->second == object)
        m_objects.erase(it);
}

void UidIndex::registerTree(DataObjectBase* root)
{
    forEachObjectInTree(*root, [this](DataObjectBase& object) { registerObject(&object); });
}

void UidIndex::unregisterTree(DataObjectBase* root)
{
    forEachObjectInTree(*root, [this](DataObjectBase& object) {
        if (object.uid != 0)
            unregisterUid(object.uid);
    });
}

void UidIndex::unregisterTreeByUid(std::uint64_t uid)
{
    if (DataObjectBase* object = findObject(uid))
        unregisterTree(object);
}

} // namespace Zdk
