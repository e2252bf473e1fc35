#pragma once

namespace Zdk {

class DataTypeRegistry;

// Registers the 87 classes of the paint data model by type name, in their fixed order.
void registerPaintDataClasses(DataTypeRegistry& registry);

} // namespace Zdk
