#pragma once
// The reflective walk that reaches every object owned by a value, directly or
// through structs and arrays, driven only by the type descriptions.

#include "paintdata/TypeDescription.h"

#include <functional>

namespace Zdk {

namespace PaintData {
class DataObjectBase;
class DataContentBase;
}

// True when the description's own entries can hold owned objects; lets the walk
// skip arrays of plain structs without touching their elements.
bool holdsOwnedObjects(const TypeDescription* description);

// Called for each object reached, before the objects it owns (pre-order).
using OwnedObjectAction = std::function<void(PaintData::DataObjectBase& object)>;

// Walks the members of the value at address (described by description, bases
// first) and applies action to every object owned below it, depth first.
void walkOwnedObjects(void* address, const TypeDescription* description, const OwnedObjectAction& action);

// The object itself, then every object it owns.
void forEachObjectInTree(PaintData::DataObjectBase& root, const OwnedObjectAction& action);

} // namespace Zdk

namespace Zdk {

namespace PaintData {
struct DataWeakRefBase;
}

// Calls action for every weak-reference member of the value at address,
// including those inside its structs and arrays of structs (not inside owned objects).
void forEachWeakReference(void* address, const TypeDescription* description,
                          const std::function<void(PaintData::DataWeakRefBase&)>& action);

} // namespace Zdk
