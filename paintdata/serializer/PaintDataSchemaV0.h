#pragma once
// The member layout of every type of version-0 paint documents, with the
// zero default of each member: the first upgrade step conforms every node to it.

#include "paintdata/encoding/DynamicValue.h"

namespace Zdk {

// An untyped node of untyped nodes, one per type name. Names are interned per
// thread, so each thread builds and keeps its own copy on first use.
const DynamicValue& paintDataSchemaV0();

} // namespace Zdk
