// The undo stack of the data that a handle reaches: the one registered for its context.

#include "app/KxGuiApplication_.h"
#include "paintdata/Object.h"
#include "paintdata/model/Struct.h"

namespace Zdk {

QUndoStack* KxGuiApplication_::undoStackFor(const Object& object) const
{
    return object.isValid() ? undoStackFor(object.context()) : nullptr;
}

QUndoStack* KxGuiApplication_::undoStackFor(const Struct& structure) const
{
    return structure.isValid() ? undoStackFor(structure.context()) : nullptr;
}

} // namespace Zdk
