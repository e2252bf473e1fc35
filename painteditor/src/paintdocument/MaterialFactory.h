#pragma once
// New texture sets: a DataMaterial with its unnamed stack, the default
// channels, an empty layer stack and an empty normal-map bitmap.
#include "paintdata/Object.h"

#include <QString>

#include <cstdint>

namespace Zdk {

class DataContext;

// Throws DataException when the data classes are not registered.
Object createMaterial(DataContext* context, std::uint64_t sceneMaterialUid, const QString& sceneMaterialName,
                      int widthLog2, int heightLog2, bool useUVTiles);

} // namespace Zdk
