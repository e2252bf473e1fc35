#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/visibility/VisibilityAndCurvatureEdgeWeights.h"

using namespace plessa::api;

extern "C" {

int32_t plessa_has_user_imported_uvs(const plessa_chart* chart)
{
    return guardValue<int32_t>(0, [&]() -> int32_t { return chart && fromHandle(chart)->hasUserImportedUVs(); });
}

int32_t plessa_can_set_vertex_uvs_from_user_imports(const plessa_chart* chart)
{
    return guardValue<int32_t>(0, [&]() -> int32_t {
        return chart && fromHandle(chart)->canSetVertexUVsFromUserImports();
    });
}

int32_t plessa_set_vertex_uvs_from_user_imports(plessa_chart* chart)
{
    return guardStatus(PLESSA_STATUS_EXCEPTION, [&]() -> int32_t {
        if (!chart)
            return PLESSA_STATUS_NULL_ARGUMENT;
        mesh::Mesh& record = *fromHandle(chart);
        if (!record.canSetVertexUVsFromUserImports())
            return PLESSA_STATUS_FAILED;
        record.setVertexUVsFromUserImports();
        return PLESSA_STATUS_OK;
    });
}

uint32_t plessa_preprocess_get_nb_edge_weights_elements(const plessa_chart_engine* chart_engine, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!chart_engine) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        return fromHandle(chart_engine)->sourceMesh().nbHalfedges();
    });
}

int32_t plessa_preprocess_compute_edge_weights(const plessa_chart_engine* chart_engine,
                                               const plessa_edge_weights_parameters* parameters, float* weights)
{
    return guardStatus(PLESSA_STATUS_EXCEPTION, [&]() -> int32_t {
        if (parameters) {
            if (parameters->backend != 0)
                return PLESSA_STATUS_UNSUPPORTED;
            if (parameters->visibility_backend && *parameters->visibility_backend != 0)
                return PLESSA_STATUS_UNSUPPORTED;
        }
        if (!chart_engine || !weights)
            return PLESSA_STATUS_NULL_ARGUMENT;
        mesh::preprocess::VisibilityAndCurvatureEdgeWeights<
            mesh::preprocess::visibilityAndCurvatureEdgeWeightsBackend::CPU>
            preprocessor;
        if (preprocessor.computeEdgeWeights(fromHandle(chart_engine)->sourceMesh(), weights) != 0)
            return PLESSA_STATUS_EXCEPTION;
        return PLESSA_STATUS_OK;
    });
}

} // extern "C"
