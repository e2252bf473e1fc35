#include "plessa_sdk.h"

#include <algorithm>
#include <iterator>

namespace {

struct StatusText
{
    int32_t family;
    int32_t status;
    const char* text;
};

// One row per code of each family, from the header's constants.
constexpr StatusText kTexts[] = {
    {PLESSA_FAMILY_GENERAL, PLESSA_STATUS_OK, "success"},
    {PLESSA_FAMILY_GENERAL, PLESSA_STATUS_FAILED, "not possible for this input"},
    {PLESSA_FAMILY_GENERAL, PLESSA_STATUS_EXCEPTION, "an error inside the library stopped the call"},
    {PLESSA_FAMILY_GENERAL, PLESSA_STATUS_UNSUPPORTED, "an option the library does not support"},
    {PLESSA_FAMILY_GENERAL, PLESSA_STATUS_NULL_ARGUMENT, "a required pointer argument is null"},
    {PLESSA_FAMILY_GENERAL, PLESSA_STATUS_OUT_OF_RANGE, "an index is out of range"},

    {PLESSA_FAMILY_ISLAND, PLESSA_ISLAND_OK, "success"},
    {PLESSA_FAMILY_ISLAND, PLESSA_ISLAND_ZERO_AREA, "the chart's UV area is not above zero"},
    {PLESSA_FAMILY_ISLAND, PLESSA_ISLAND_MISSING_UVS, "a vertex of the chart has no UV pair"},
    {PLESSA_FAMILY_ISLAND, PLESSA_ISLAND_NULL_CHART, "the chart is null"},
    {PLESSA_FAMILY_ISLAND, PLESSA_ISLAND_EXCEPTION, "an error inside the library stopped the call"},

    {PLESSA_FAMILY_PARAMETERIZATION, PLESSA_PARAMETERIZATION_OK, "success"},
    {PLESSA_FAMILY_PARAMETERIZATION, PLESSA_PARAMETERIZATION_EXCEPTION,
     "an error inside the library stopped the call"},
    {PLESSA_FAMILY_PARAMETERIZATION, PLESSA_PARAMETERIZATION_METHOD_FAILED,
     "the method cannot flatten this chart"},
    {PLESSA_FAMILY_PARAMETERIZATION, PLESSA_PARAMETERIZATION_INVALID_ARGUMENT,
     "an argument is null or out of its range"},

    {PLESSA_FAMILY_SEGMENTATION, PLESSA_SEGMENTATION_OK, "success"},
    {PLESSA_FAMILY_SEGMENTATION, PLESSA_SEGMENTATION_EXCEPTION, "an error inside the library stopped the call"},
    {PLESSA_FAMILY_SEGMENTATION, PLESSA_SEGMENTATION_NULL_HANDLE,
     "a handle is null or belongs to another scene manager"},
    {PLESSA_FAMILY_SEGMENTATION, PLESSA_SEGMENTATION_INVALID_REQUEST,
     "the type selects no seamer, or a parameter value is unusable"},
    {PLESSA_FAMILY_SEGMENTATION, PLESSA_SEGMENTATION_SEAMER_FAILED, "the seamer failed on a chart"},
    {PLESSA_FAMILY_SEGMENTATION, PLESSA_SEGMENTATION_NOT_MEASURABLE,
     "the chart cannot be flattened or its outline has no medial axis"},

    {PLESSA_FAMILY_PACKING, PLESSA_PACKING_OK, "success"},
    {PLESSA_FAMILY_PACKING, PLESSA_PACKING_FAILED, "the packing failed"},
    {PLESSA_FAMILY_PACKING, PLESSA_PACKING_OUTSIDE_UNIT_SQUARE, "the islands do not fit the unit square"},
    {PLESSA_FAMILY_PACKING, PLESSA_PACKING_INVALID_REQUEST, "no islands, or a code that selects no packing strategy"},

    {PLESSA_FAMILY_PARTITION, PLESSA_PARTITION_OK, "success"},
    {PLESSA_FAMILY_PARTITION, PLESSA_PARTITION_FAILED, "the partition failed"},
    {PLESSA_FAMILY_PARTITION, PLESSA_PARTITION_INVALID_REQUEST,
     "a missing pointer, no islands, or a code that selects no partitioner"},

    {PLESSA_FAMILY_UNWRAP, PLESSA_UNWRAP_CANCELLED, "stopped by a callback"},
    {PLESSA_FAMILY_UNWRAP, PLESSA_UNWRAP_OK, "success"},
    {PLESSA_FAMILY_UNWRAP, PLESSA_UNWRAP_NOTHING_PACKED, "no island was packed"},
    {PLESSA_FAMILY_UNWRAP, PLESSA_UNWRAP_INVALID_REQUEST,
     "an argument is invalid, or there are more materials than UV tiles"},
    {PLESSA_FAMILY_UNWRAP, PLESSA_UNWRAP_STOPPED_BY_ERROR, "an error stopped the unwrap"},
};

} // namespace

extern "C" {

const char* plessa_status_text(int32_t family, int32_t status)
{
    const auto* found = std::find_if(std::begin(kTexts), std::end(kTexts), [&](const StatusText& entry) {
        return entry.family == family && entry.status == status;
    });
    return found == std::end(kTexts) ? "unknown status" : found->text;
}

} // extern "C"
