#pragma once
// Deformation grids of fills as the upgrade steps create them.

#include "paintdata/encoding/DynamicValue.h"

namespace Zdk::PaintDataUpgrade {

// A flat 3 by 3 "DataGridDeformation" over the whole UV square.
DynamicValue makeDefaultGridDeformation();

// Appends the vertices of a flat grid, row after row, to the grid's "vertices";
// counts below 2 count as 2.
void fillGridVertices(int columns, int rows, DynamicValue& grid);

} // namespace Zdk::PaintDataUpgrade
