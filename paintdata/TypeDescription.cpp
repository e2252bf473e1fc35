#include "paintdata/TypeDescription.h"

namespace Zdk {

void walkTypeDescription(const TypeDescription* description, IReflVisitor& visitor)
{
    if (!description)
        return;
    walkTypeDescription(description->base, visitor);
    visitor.beginType(description);
    for (const FieldDescription& field : description->fields())
        visitor.visitField(&field);
}

} // namespace Zdk
