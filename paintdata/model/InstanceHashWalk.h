#pragma once
// The structural hash of a tree read straight from its instances through the
// member tables, as the document encoder reads them: no handle per held
// object or struct, no Primitive per value, no virtual call per value, and
// the member-path patterns matched once per place in the tree instead of once
// per member visited. It folds exactly what Object::accept with a HashVisitor
// folds; HashFolder holds the rules both use.

#include "paintdata/model/HashFolder.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Zdk {

class DataType;
class FilteredVisitor;
class Object;

namespace PaintData {
class DataContentBase;
}

class InstanceHashWalk
{
public:
    // filter decides which member paths are skipped; it is only asked, never walked.
    explicit InstanceHashWalk(const FilteredVisitor& filter);

    // None when the tree has member names whose paths the handle walk would
    // build differently (only possible with patterns and non-identifier
    // names); the caller then takes the handle walk. Throws as the handle walk
    // does for a null root.
    std::optional<std::uint64_t> hash(const Object& root);

private:
    // One member of a type as seen from one place in the tree.
    struct Step
    {
        const DataMemberType* member;
        DataTypeCode kind;
        MemberClass memberClass;
        std::uint32_t offset;
        // The place of the member's own members and elements.
        int place;
        bool skipped;
    };
    using Plan = std::vector<Step>;

    struct PlanKey
    {
        int place;
        const DataType* type;
        friend bool operator==(const PlanKey&, const PlanKey&) = default;
    };
    struct PlanKeyHash
    {
        std::size_t operator()(const PlanKey& key) const noexcept
        {
            return std::hash<const void*>()(key.type) ^ (static_cast<std::size_t>(key.place) * 0x9e3779b97f4a7c15ull);
        }
    };

    struct NamesNeedHandleWalk
    {
    };

    const DataType* typeOf(const PaintData::DataContentBase* instance);
    const Plan& planFor(int place, const DataType& type);
    int placeOf(const QString& path);

    void walkObject(const PaintData::DataContentBase* instance, int place);
    void walkObjectMembers(const char* base, const Plan& plan);
    void walkStructMembers(const char* base, const Plan& plan);
    void walkStructArray(const void* storage, int place);

    const FilteredVisitor& m_filter;
    const bool m_filtered;
    HashFolder m_folder;
    std::unordered_map<PlanKey, Plan, PlanKeyHash> m_plans;
    std::unordered_map<const void*, const DataType*> m_types;
    // Places are member paths; without patterns every member shares place 0.
    std::vector<QString> m_placePaths;
    QHash<QString, int> m_places;
};

} // namespace Zdk
