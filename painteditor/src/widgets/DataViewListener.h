#pragma once
// Told by a data view which object it shows, at once and on every change.
#include "paintdata/Object.h"

namespace Zdk {

class DataViewListener {
public:
    virtual ~DataViewListener() = default;
    virtual void onDataChanged(const Object& data) = 0;
};

} // namespace Zdk
