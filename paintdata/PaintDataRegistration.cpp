#include "paintdata/PaintDataRegistration.h"

#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataClasses.h"

namespace Zdk {

void registerPaintDataClasses(DataTypeRegistry& registry)
{
#define ZDK_REGISTER_PAINTDATA_CLASS(CLASS) registry.findOrCreateObjectFactory<PaintData::CLASS>();
    ZDK_PAINTDATA_CLASSES(ZDK_REGISTER_PAINTDATA_CLASS)
#undef ZDK_REGISTER_PAINTDATA_CLASS
}

} // namespace Zdk
