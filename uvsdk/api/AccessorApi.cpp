#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/api/SceneManager.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/NumericCast.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace plessa::api;

namespace {

// Element `index` of a list handed out through the C interface, or -5.
template <typename Handle, typename T>
Handle* elementAt(const std::vector<T*>& list, uint32_t index, int32_t& status)
{
    if (index >= utilities::toU32(list.size())) {
        status = PLESSA_STATUS_OUT_OF_RANGE;
        return nullptr;
    }
    return toHandle<Handle>(list[index]);
}

// Whether `face` is a record of `engine`'s mesh; a face of another engine
// would make the source lookups read another mesh's bookkeeping.
bool ownsFace(const mesh::ChartEngine& engine, const mesh::Face* face)
{
    const auto& faces = engine.sourceMesh().faces();
    const std::less<const mesh::Face*> before;
    return !faces.empty() && !before(face, faces.data()) && before(face, faces.data() + faces.size());
}

// Shared frame of the three source-face functions: status starts at -4 and
// stays there for a null face or engine.
template <typename Result, typename Body>
Result withSourceFace(const plessa_chart_engine* chart_engine, const plessa_face* face, int32_t* status,
                      Body&& body)
{
    return guardResult<Result>(status, PLESSA_STATUS_NULL_ARGUMENT, PLESSA_STATUS_EXCEPTION, Result{},
                               [&](int32_t& st) -> Result {
        if (!chart_engine || !face)
            return Result{};
        const mesh::ChartEngine& engine = *fromHandle(chart_engine);
        const mesh::Face* record = fromHandle(face);
        if (!ownsFace(engine, record)) {
            st = PLESSA_STATUS_EXCEPTION;
            return Result{};
        }
        st = PLESSA_STATUS_OK;
        return body(engine.sourceMesh(), record);
    });
}

} // namespace

extern "C" {

uint32_t plessa_get_nb_chart_engines(const plessa_scene_manager* scene_manager, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!scene_manager) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        return fromHandle(scene_manager)->chartEngines->nbChartEngines();
    });
}

plessa_chart_engine* plessa_get_chart_engine(const plessa_scene_manager* scene_manager, uint32_t index,
                                             int32_t* status)
{
    return guardResult<plessa_chart_engine*>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, nullptr,
                                             [&](int32_t& st) -> plessa_chart_engine* {
        if (!scene_manager) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return nullptr;
        }
        return elementAt<plessa_chart_engine>(fromHandle(scene_manager)->chartEngines->chartEngines(), index, st);
    });
}

uint32_t plessa_get_nb_charts(const plessa_chart_engine* chart_engine, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!chart_engine) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        return fromHandle(chart_engine)->nbCharts();
    });
}

plessa_chart* plessa_get_chart(const plessa_chart_engine* chart_engine, uint32_t index, int32_t* status)
{
    return guardResult<plessa_chart*>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, nullptr,
                                      [&](int32_t& st) -> plessa_chart* {
        if (!chart_engine) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return nullptr;
        }
        return elementAt<plessa_chart>(fromHandle(chart_engine)->charts(), index, st);
    });
}

uint32_t plessa_get_nb_faces(const plessa_chart* chart, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!chart) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        return fromHandle(chart)->nbFaces();
    });
}

plessa_face* plessa_get_face(const plessa_chart* chart, uint32_t index, int32_t* status)
{
    return guardResult<plessa_face*>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, nullptr,
                                     [&](int32_t& st) -> plessa_face* {
        if (!chart) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return nullptr;
        }
        return elementAt<plessa_face>(fromHandle(chart)->faces(), index, st);
    });
}

uint32_t plessa_face_get_nb_vertices(const plessa_face* face, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!face) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        return fromHandle(face)->nbVertices();
    });
}

plessa_vertex* plessa_face_get_vertex(const plessa_face* face, uint32_t position, int32_t* status)
{
    return guardResult<plessa_vertex*>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, nullptr,
                                       [&](int32_t& st) -> plessa_vertex* {
        if (!face) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return nullptr;
        }
        const mesh::Face* record = fromHandle(face);
        if (position >= record->nbVertices()) {
            st = PLESSA_STATUS_OUT_OF_RANGE;
            return nullptr;
        }
        const mesh::Halfedge* halfedge = record->halfedge();
        for (uint32_t step = 0; step < position; ++step)
            halfedge = halfedge->next();
        return toHandle<plessa_vertex>(halfedge->vertex());
    });
}

uint32_t plessa_face_get_nb_source_vertices(const plessa_chart_engine* chart_engine, const plessa_face* face,
                                            int32_t* status)
{
    return withSourceFace<uint32_t>(chart_engine, face, status,
                                    [](const mesh::SourceMesh& source, const mesh::Face* record) {
        const mesh::SourceMesh::ModifiedFace* modified = source.modifiedFace(record);
        return modified ? utilities::toU32(modified->cornerMap.size()) : record->nbVertices();
    });
}

const uint32_t* plessa_face_get_vertex_indices(const plessa_chart_engine* chart_engine, const plessa_face* face,
                                               int32_t* status)
{
    return withSourceFace<const uint32_t*>(chart_engine, face, status,
                                           [](const mesh::SourceMesh& source, const mesh::Face* record) {
        const mesh::SourceMesh::ModifiedFace* modified = source.modifiedFace(record);
        return modified ? modified->cornerMap.data() : nullptr;
    });
}

uint32_t plessa_get_source_mesh_face_index(const plessa_chart_engine* chart_engine, const plessa_face* face,
                                           int32_t* status)
{
    return withSourceFace<uint32_t>(chart_engine, face, status,
                                    [](const mesh::SourceMesh& source, const mesh::Face* record) {
        return source.sourceFaceIndex(record);
    });
}

uint32_t plessa_get_nb_discarded_faces(const plessa_chart_engine* chart_engine, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!chart_engine) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        return fromHandle(chart_engine)->sourceMesh().nbDiscardedFaces();
    });
}

uint32_t plessa_get_discarded_face_index(const plessa_chart_engine* chart_engine, uint32_t index, int32_t* status)
{
    return guardResult<uint32_t>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, 0u, [&](int32_t& st) -> uint32_t {
        if (!chart_engine) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return 0;
        }
        // Each record is the number of faces kept before the skipped one.
        const std::vector<std::uint32_t>& discarded = fromHandle(chart_engine)->sourceMesh().discardedFaces();
        if (index >= discarded.size()) {
            st = PLESSA_STATUS_OUT_OF_RANGE;
            return 0;
        }
        return discarded[index] + index;
    });
}

int32_t plessa_vertex_get_coordinates(const plessa_vertex* vertex, float* xyz)
{
    return guardStatus(PLESSA_STATUS_EXCEPTION, [&]() -> int32_t {
        if (!vertex || !xyz)
            return PLESSA_STATUS_NULL_ARGUMENT;
        const mesh::Point* position = fromHandle(vertex)->position();
        if (!position)
            return PLESSA_STATUS_FAILED;
        for (int axis = 0; axis < 3; ++axis)
            xyz[axis] = (*position)[axis];
        return PLESSA_STATUS_OK;
    });
}

int32_t plessa_vertex_get_uvs(const plessa_vertex* vertex, float* uvw)
{
    return guardStatus(PLESSA_STATUS_EXCEPTION, [&]() -> int32_t {
        if (!vertex || !uvw)
            return PLESSA_STATUS_NULL_ARGUMENT;
        const mesh::Vertex* record = fromHandle(vertex);
        if (!record->hasUV())
            return PLESSA_STATUS_FAILED;
        uvw[0] = record->uv().x();
        uvw[1] = record->uv().y();
        uvw[2] = 0.0f;
        return PLESSA_STATUS_OK;
    });
}

} // extern "C"
