#include "paintdata/Object.h"

namespace Zdk {

int registerObjectMetaType()
{
    static const int id = [] {
        const int objectId = qMetaTypeId<Object>();
        qRegisterMetaType<Object>("Object");
        return objectId;
    }();
    return id;
}

} // namespace Zdk
