#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/api/Island.h"
#include "uvsdk/mesh/Mesh.h"

#include <memory>

using namespace plessa::api;

extern "C" {

plessa_island* plessa_island_new(plessa_chart* chart, int32_t* status)
{
    return guardResult<plessa_island*>(status, PLESSA_ISLAND_EXCEPTION, PLESSA_ISLAND_EXCEPTION, nullptr,
                                       [&](int32_t& st) -> plessa_island* {
        if (!chart) {
            st = PLESSA_ISLAND_NULL_CHART;
            return nullptr;
        }
        mesh::Mesh& record = *fromHandle(chart);
        if (!record.allVerticesHaveUVs()) {
            st = PLESSA_ISLAND_MISSING_UVS;
            return nullptr;
        }
        auto island = std::make_unique<pack::Island>(record);
        if (!island->isValidForPacking()) {
            st = PLESSA_ISLAND_ZERO_AREA;
            return nullptr;
        }
        st = PLESSA_ISLAND_OK;
        return toHandle<plessa_island>(island.release());
    });
}

void plessa_island_delete(plessa_island* island)
{
    guardVoid([&] { delete fromHandle(island); });
}

// The accessors take a live island; a null one is ignored rather than read.

void plessa_get_island_position(const plessa_island* island, float* x, float* y)
{
    if (!island)
        return;
    if (x)
        *x = fromHandle(island)->x();
    if (y)
        *y = fromHandle(island)->y();
}

void plessa_set_island_position(plessa_island* island, float x, float y)
{
    if (island)
        fromHandle(island)->setPosition(x, y);
}

float plessa_get_island_rotation_angle(const plessa_island* island)
{
    return island ? fromHandle(island)->angle() : 0.0f;
}

void plessa_set_island_rotation_angle(plessa_island* island, float angle)
{
    if (island)
        fromHandle(island)->setAngle(angle);
}

float plessa_get_island_uniform_scale(const plessa_island* island)
{
    return island ? fromHandle(island)->uniformScale() : 0.0f;
}

void plessa_set_island_uniform_scale(plessa_island* island, float scale)
{
    if (island)
        fromHandle(island)->setUniformScale(scale);
}

void plessa_get_transform_matrix(const plessa_island* island, float* matrix)
{
    if (!island || !matrix)
        return;
    const pack::Island::Placement placement = fromHandle(island)->placement();
    for (size_t k = 0; k < placement.size(); ++k)
        matrix[k] = placement[k];
}

int32_t plessa_get_uv_tile_index(const plessa_island* island)
{
    return island ? fromHandle(island)->uvTileIndex() : -1;
}

void plessa_apply_packing_transformation(plessa_island* island)
{
    if (island)
        fromHandle(island)->applyPlacement();
}

} // extern "C"
