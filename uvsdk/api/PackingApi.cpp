#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"

using namespace plessa::api;

// The packing strategies and partitioners are chosen from the caller's codes;
// a code with no strategy is refused with the code each entry point gives for
// it. The packing library is not part of this build, so every code in range
// selects no strategy yet and is refused the same way.
namespace {

bool inRange(int32_t code, int32_t count)
{
    return code >= 0 && code < count;
}

// Whether the policy codes of a multi-bin path name a strategy instance.
bool multiBinCodesInRange(const plessa_partition_parameters* parameters)
{
    const int32_t policy = parameters ? parameters->policy : 0;
    const plessa_hybrid_packing_parameters* packing = parameters ? parameters->packing : nullptr;
    const int32_t shape = packing ? packing->shape : 1;
    const int32_t orientation = packing ? packing->initial_orientation : 1;
    return inRange(policy, 2) && inRange(shape, 2) && inRange(orientation, 3);
}

bool partitionArgumentsValid(uint32_t nb_islands, plessa_island* const* islands, const uint32_t* nb_uv_tiles)
{
    return nb_islands > 0 && islands && nb_uv_tiles;
}

} // namespace

extern "C" {

int32_t plessa_pack_hybrid(uint32_t nb_islands, plessa_island* const* islands,
                           const plessa_hybrid_packing_parameters* parameters, int32_t placement, float*)
{
    return guardStatus(PLESSA_PACKING_FAILED, [&]() -> int32_t {
        if (nb_islands == 0 || !islands)
            return PLESSA_PACKING_INVALID_REQUEST;
        const int32_t shape = parameters ? parameters->shape : 1;
        const int32_t orientation = parameters ? parameters->initial_orientation : 1;
        if (!inRange(shape, 2) || !inRange(orientation, 3) || !inRange(placement, 2))
            return PLESSA_PACKING_INVALID_REQUEST;
        return PLESSA_PACKING_INVALID_REQUEST; // no hybrid packing strategy available
    });
}

int32_t plessa_partition_greedy(uint32_t nb_islands, plessa_island* const* islands, uint32_t,
                                uint32_t* nb_uv_tiles)
{
    return guardStatus(PLESSA_PARTITION_FAILED, [&]() -> int32_t {
        if (!partitionArgumentsValid(nb_islands, islands, nb_uv_tiles))
            return PLESSA_PARTITION_INVALID_REQUEST;
        return PLESSA_PARTITION_INVALID_REQUEST; // no greedy partitioner available
    });
}

int32_t plessa_partition_hybrid(uint32_t nb_islands, plessa_island* const* islands, int32_t inner_partitioner,
                                const plessa_partition_parameters* parameters, uint32_t, uint32_t* nb_uv_tiles)
{
    return guardStatus(PLESSA_PARTITION_FAILED, [&]() -> int32_t {
        if (!partitionArgumentsValid(nb_islands, islands, nb_uv_tiles))
            return PLESSA_PARTITION_INVALID_REQUEST;
        if (!inRange(inner_partitioner, 2))
            return PLESSA_PARTITION_INVALID_REQUEST;
        if (inner_partitioner == 1 && !multiBinCodesInRange(parameters))
            return PLESSA_PARTITION_INVALID_REQUEST;
        return PLESSA_PARTITION_INVALID_REQUEST; // no hybrid partitioner available
    });
}

int32_t plessa_partition_pack_greedy_multi_bin(uint32_t nb_islands, plessa_island* const* islands,
                                               const plessa_partition_parameters* parameters, uint32_t,
                                               uint32_t* nb_uv_tiles)
{
    return guardStatus(PLESSA_PARTITION_FAILED, [&]() -> int32_t {
        if (!partitionArgumentsValid(nb_islands, islands, nb_uv_tiles))
            return PLESSA_PARTITION_INVALID_REQUEST;
        if (!multiBinCodesInRange(parameters))
            return PLESSA_PARTITION_INVALID_REQUEST;
        return PLESSA_PARTITION_INVALID_REQUEST; // no multi-bin packer available
    });
}

} // extern "C"
