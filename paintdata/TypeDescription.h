#pragma once
// Static member tables of the data classes. Every table is constant data laid
// out at compile time, so a description is complete before any code runs and
// can be read from any thread without locking.

#include "paintdata/DataTypeCode.h"

#include <cstdint>
#include <span>

namespace Zdk {

struct TypeDescription;

enum FieldFlag : std::uint32_t
{
    FieldFlag_None = 0,
    // The byte-string member holds the URL of a library resource.
    FieldFlag_ResourceUrl = 1,
};

struct FieldDescription
{
    const char* name = nullptr;
    DataTypeCode kind = DataType_Void;
    std::uint64_t offset = 0;
    // Element, owned, embedded or referenced class; null for primitive kinds.
    const TypeDescription* nested = nullptr;
    std::uint32_t flags = 0;
};

struct TypeDescription
{
    const char* name = nullptr;
    // Direct base class; null for DataObjectBase and for structures without a described base.
    const TypeDescription* base = nullptr;
    // The class's own members in declaration order, followed by one all-zero entry.
    const FieldDescription* fieldTable = nullptr;
    std::uint32_t count = 0;

    std::span<const FieldDescription> fields() const { return {fieldTable, count}; }

    // True when this description is other or derives from it.
    bool inherits(const TypeDescription* other) const
    {
        for (const TypeDescription* d = this; d; d = d->base) {
            if (d == other)
                return true;
        }
        return false;
    }
};

// Walks a description chain root-most base first, then the description's own entries.
class IReflVisitor
{
public:
    virtual ~IReflVisitor() = default;
    virtual void beginType(const TypeDescription* description) = 0;
    virtual void visitField(const FieldDescription* field) = 0;
};

void walkTypeDescription(const TypeDescription* description, IReflVisitor& visitor);

} // namespace Zdk
