#include "paintdata/model/InstanceHashWalk.h"

#include "paintdata/ClonedPointer.h"
#include "paintdata/DataArray.h"
#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataPointerArray.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/Object.h"
#include "paintdata/model/FilteredVisitor.h"

namespace Zdk {

using namespace PaintData;

InstanceHashWalk::InstanceHashWalk(const FilteredVisitor& filter)
    : m_filter(filter), m_filtered(filter.hasPatterns()), m_placePaths{QString()}
{
    m_places.insert(QString(), 0);
}

std::optional<std::uint64_t> InstanceHashWalk::hash(const Object& root)
{
    m_folder.foldObject([&root] { return root.typeName(); });
    const DataType* type = root.type();
    if (!type)
        return m_folder.hash();
    try {
        walkObjectMembers(reinterpret_cast<const char*>(root.rawData()), planFor(0, *type));
    } catch (const NamesNeedHandleWalk&) {
        return std::nullopt;
    }
    return m_folder.hash();
}

// Handles take the type registered under the instance's own class name.
const DataType* InstanceHashWalk::typeOf(const DataContentBase* instance)
{
    const TypeDescription* description = instance->typeDescription();
    const auto known = m_types.find(description);
    if (known != m_types.end())
        return known->second;
    const DataTypeRegistry* registry = DataTypeRegistry::instance();
    const DataType* type = registry ? registry->findType(description->name) : nullptr;
    m_types.emplace(description, type);
    return type;
}

int InstanceHashWalk::placeOf(const QString& path)
{
    const auto known = m_places.constFind(path);
    if (known != m_places.constEnd())
        return known.value();
    const int place = static_cast<int>(m_placePaths.size());
    m_placePaths.push_back(path);
    m_places.insert(path, place);
    return place;
}

const InstanceHashWalk::Plan& InstanceHashWalk::planFor(int place, const DataType& type)
{
    const PlanKey key{place, &type};
    const auto known = m_plans.find(key);
    if (known != m_plans.end())
        return known->second;
    Plan plan;
    plan.reserve(type.members().size());
    for (const auto& [name, member] : type.members()) {
        Step step{&member, member.kind(), member.memberClass, member.offset(), 0, false};
        if (m_filtered) {
            // The handle walk builds each path from its sibling's by going up
            // one level; only for identifiers is that the parent path again.
            if (!FilteredVisitor::restoresParentPath(name))
                throw NamesNeedHandleWalk();
            const QString path = FilteredVisitor::memberPath(m_placePaths[static_cast<std::size_t>(place)], name);
            step.skipped = m_filter.skipsPath(path);
            step.place = placeOf(path);
        }
        plan.push_back(step);
    }
    return m_plans.emplace(key, std::move(plan)).first->second;
}

void InstanceHashWalk::walkObject(const DataContentBase* instance, int place)
{
    const DataType* type = instance ? typeOf(instance) : nullptr;
    m_folder.foldObject([instance, type] {
        if (!instance)
            throw DataException("Null object access");
        return type ? type->name() : std::string();
    });
    if (type) {
        // Handles of objects address members from the DataObjectBase.
        const auto* object = static_cast<const DataObjectBase*>(instance);
        walkObjectMembers(reinterpret_cast<const char*>(object), planFor(place, *type));
    }
}

void InstanceHashWalk::walkObjectMembers(const char* base, const Plan& plan)
{
    for (const Step& step : plan) {
        if (step.skipped)
            continue;
        m_folder.foldMember(*step.member);
        const char* storage = base + step.offset;
        switch (step.memberClass) {
        case MemberClass::Primitive:
            m_folder.foldStoredValue(step.kind, storage);
            break;
        case MemberClass::Object:
            walkObject(reinterpret_cast<const ClonedPointerBase*>(storage)->getBase(), step.place);
            break;
        case MemberClass::Struct:
            if (const DataType* type = typeOf(reinterpret_cast<const DataContentBase*>(storage)))
                walkStructMembers(storage, planFor(step.place, *type));
            break;
        case MemberClass::ObjectArray:
            for (const DataContentBase& element : reinterpret_cast<const DataPointerArrayBase*>(storage)->storage())
                walkObject(&element, step.place);
            break;
        case MemberClass::StructArray:
            walkStructArray(storage, step.place);
            break;
        default:
            break;
        }
    }
}

// Elements of a struct array are values of one class laid out contiguously,
// so one plan serves them all.
void InstanceHashWalk::walkStructArray(const void* storage, int place)
{
    const auto& array = *static_cast<const DataArrayBase*>(storage);
    const std::size_t count = array.size();
    if (count == 0)
        return;
    const char* element = static_cast<const char*>(array.elementAt(0));
    const DataType* type = typeOf(reinterpret_cast<const DataContentBase*>(element));
    if (!type)
        return;
    const Plan& plan = planFor(place, *type);
    const std::size_t stride = array.elementSize();
    for (std::size_t i = 0; i < count; ++i, element += stride)
        walkStructMembers(element, plan);
}

// Struct handles hand their visitor primitive values only; members of other
// classes count by their type name alone.
void InstanceHashWalk::walkStructMembers(const char* base, const Plan& plan)
{
    for (const Step& step : plan) {
        if (step.skipped)
            continue;
        m_folder.foldMember(*step.member);
        if (step.memberClass == MemberClass::Primitive)
            m_folder.foldStoredValue(step.kind, base + step.offset);
    }
}

} // namespace Zdk
