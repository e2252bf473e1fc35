#include "paintdata/serializer/GridDeformation.h"

#include "paintdata/serializer/UpgradeRules.h"

#include <algorithm>

namespace Zdk::PaintDataUpgrade {

DynamicValue makeDefaultGridDeformation()
{
    DynamicValue grid = makeNode("DataGridDeformation", {{"gridSize", PaintData::Int2{3, 3}}, {"vertices", emptyArray()}});
    fillGridVertices(3, 3, grid);
    grid.member("depth") = 0.1f;
    return grid;
}

void fillGridVertices(int columns, int rows, DynamicValue& grid)
{
    columns = std::max(columns, 2);
    rows = std::max(rows, 2);
    const float dx = 1.0f / static_cast<float>(columns - 1);
    const float dy = 1.0f / static_cast<float>(rows - 1);
    // Tangents a third of the way to the neighbours keep the grid's edges straight.
    const float k = 2.0f / 3.0f;
    const Float3 none{0, 0, 0};
    DynamicValue& vertices = grid.member("vertices");
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) * dx;
            const float v = static_cast<float>(i) * dy;
            vertices.append(makeNode("DataGridVertex",
                                     {{"positionUV", Float2{u, v}},
                                      {"position3D", Float3{2 * u - 1, 2 * v - 1, 0}},
                                      {"tangentColumnPrev", j > 0 ? Float3{-k * dx, 0, 0} : none},
                                      {"tangentColumnNext", j < columns - 1 ? Float3{k * dx, 0, 0} : none},
                                      {"tangentRowPrev", i > 0 ? Float3{0, -k * dy, 0} : none},
                                      {"tangentRowNext", i < rows - 1 ? Float3{0, k * dy, 0} : none}}));
        }
    }
}

} // namespace Zdk::PaintDataUpgrade
