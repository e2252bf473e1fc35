/*
 * plessa_sdk: UV unwrapping library, plain C interface.
 *
 * Handles are opaque pointers. Counts and indices are unsigned 32-bit. Records
 * passed in are read during the call and never kept. A function that returns a
 * handle or a count writes its status through its last argument on every path
 * (null result or 0 on failure). Nothing is logged.
 */
#ifndef PLESSA_SDK_H
#define PLESSA_SDK_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(PLESSA_BUILDING_SDK)
#    define PLESSA_API __declspec(dllexport)
#  else
#    define PLESSA_API __declspec(dllimport)
#  endif
#else
#  define PLESSA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Status codes. Every status is a signed 32-bit integer: 0 is success,      */
/* negative codes are failures and 1 is a stop asked for by a callback.      */
/* Each entry point reports in one family of codes; its documentation names  */
/* the family and lists the codes it can return. A code has one meaning in   */
/* its family; plessa_status_text turns a (family, code) pair into text.     */
/* ------------------------------------------------------------------------ */

enum plessa_status_family {
    PLESSA_FAMILY_GENERAL = 0,          /* scene manager, accessors, imported UVs, edge weights */
    PLESSA_FAMILY_ISLAND = 1,           /* plessa_island_new */
    PLESSA_FAMILY_PARAMETERIZATION = 2, /* plessa_parameterize_* */
    PLESSA_FAMILY_SEGMENTATION = 3,     /* plessa_segmentation_*, plessa_elongated_chart_resources_new */
    PLESSA_FAMILY_PACKING = 4,          /* plessa_pack_hybrid */
    PLESSA_FAMILY_PARTITION = 5,        /* plessa_partition_* */
    PLESSA_FAMILY_UNWRAP = 6            /* plessa_unwrap */
};

enum plessa_status_code {
    PLESSA_STATUS_OK = 0,
    PLESSA_STATUS_FAILED = -1,          /* not possible for this input */
    PLESSA_STATUS_EXCEPTION = -2,       /* an error raised inside the library stopped the call
                                           (unusable input data, memory exhausted, a count beyond 32 bits) */
    PLESSA_STATUS_UNSUPPORTED = -3,     /* an option the library does not support */
    PLESSA_STATUS_NULL_ARGUMENT = -4,   /* a required pointer argument is null */
    PLESSA_STATUS_OUT_OF_RANGE = -5     /* an index is at or above its count */
};

enum plessa_island_status {
    PLESSA_ISLAND_OK = 0,
    PLESSA_ISLAND_ZERO_AREA = -1,       /* the chart's UV area is not above 0 */
    PLESSA_ISLAND_MISSING_UVS = -2,     /* a vertex of the chart has no UV pair */
    PLESSA_ISLAND_NULL_CHART = -3,      /* the chart is null */
    PLESSA_ISLAND_EXCEPTION = -4        /* an error raised inside the library stopped the call */
};

enum plessa_parameterization_status {
    PLESSA_PARAMETERIZATION_OK = 0,
    PLESSA_PARAMETERIZATION_EXCEPTION = -1,        /* an error raised inside the library stopped the call */
    PLESSA_PARAMETERIZATION_METHOD_FAILED = -2,    /* the method cannot flatten this chart; UVs unchanged */
    PLESSA_PARAMETERIZATION_INVALID_ARGUMENT = -3  /* an argument is null or out of its range; nothing ran */
};

enum plessa_segmentation_status {
    PLESSA_SEGMENTATION_OK = 0,
    PLESSA_SEGMENTATION_EXCEPTION = -1,       /* an error raised inside the library stopped the call */
    PLESSA_SEGMENTATION_NULL_HANDLE = -2,     /* a scene manager, chart engine, chart or resources handle is null
                                                 or belongs to another scene manager */
    PLESSA_SEGMENTATION_INVALID_REQUEST = -3, /* the type selects no seamer, or a parameter value is unusable */
    PLESSA_SEGMENTATION_SEAMER_FAILED = -4,   /* the seamer failed on a chart; charts cut before stay cut */
    PLESSA_SEGMENTATION_NOT_MEASURABLE = -5   /* the chart cannot be flattened or its outline has no medial axis */
};

enum plessa_packing_status {
    PLESSA_PACKING_OK = 0,
    PLESSA_PACKING_FAILED = -1,               /* the packer failed or an error was raised inside the library */
    PLESSA_PACKING_OUTSIDE_UNIT_SQUARE = -2,  /* packed, but the islands do not fit the unit square */
    PLESSA_PACKING_INVALID_REQUEST = -3       /* no islands, or a code that selects no packing strategy */
};

enum plessa_partition_status {
    PLESSA_PARTITION_OK = 0,
    PLESSA_PARTITION_FAILED = -1,             /* the partitioner failed or an error was raised inside the library */
    PLESSA_PARTITION_INVALID_REQUEST = -2     /* a missing pointer, no islands, or a code that selects no partitioner */
};

enum plessa_unwrap_status {
    PLESSA_UNWRAP_CANCELLED = 1,              /* a callback asked the unwrap to stop */
    PLESSA_UNWRAP_OK = 0,
    PLESSA_UNWRAP_NOTHING_PACKED = -1,        /* no island was packed, or no valid UV was written */
    PLESSA_UNWRAP_INVALID_REQUEST = -2,       /* an argument is invalid, or more materials than UV tiles */
    PLESSA_UNWRAP_STOPPED_BY_ERROR = -3       /* an error stopped the unwrap (message PLESSA_UNWRAP_ERROR has its text) */
};

/* A short English description of `status` in `family`, never null; an
 * unknown family or code gives "unknown status". The text is static. */
PLESSA_API const char* plessa_status_text(int32_t family, int32_t status);

/* ------------------------------------------------------------------------ */
/* Opaque handles                                                            */
/* ------------------------------------------------------------------------ */

typedef struct plessa_scene_manager plessa_scene_manager;
typedef struct plessa_chart_engine plessa_chart_engine;
typedef struct plessa_chart plessa_chart;
typedef struct plessa_face plessa_face;
typedef struct plessa_vertex plessa_vertex;
typedef struct plessa_island plessa_island;
typedef struct plessa_elongated_chart_resources plessa_elongated_chart_resources;

/* ------------------------------------------------------------------------ */
/* Input records                                                             */
/* ------------------------------------------------------------------------ */

/* One polygon. Every index must be below the mesh's nb_vertices. */
typedef struct plessa_face_description {
    union { uint32_t nb_indices; uint32_t nb_vertices; };        /* number of corners */
    union { const uint32_t* indices; const uint32_t* vertex_indices; }; /* loop order */
} plessa_face_description;

/* One input mesh. positions, normals and uvs hold 3 floats per vertex; only
 * (u, v) of each uvs triple is read. normals and uvs may be null. */
typedef struct plessa_mesh_description {
    uint32_t nb_vertices;
    const float* positions;
    const float* normals;
    const float* uvs;
    uint32_t nb_faces;
    const plessa_face_description* faces;
    uint32_t material_id;
} plessa_mesh_description;

typedef struct plessa_scene_description {
    uint32_t nb_meshes;
    const plessa_mesh_description* meshes;
} plessa_scene_description;

/* Alternative spellings of the input records. */
typedef plessa_face_description plessa_face_descriptor;
typedef plessa_mesh_description plessa_mesh_descriptor;
typedef plessa_scene_description plessa_scene_descriptor;

/* ------------------------------------------------------------------------ */
/* Scene manager                                                             */
/* ------------------------------------------------------------------------ */

/* General family: PLESSA_STATUS_OK; NULL_ARGUMENT scene is null or a record
 * holds a null array with a non-zero count; OUT_OF_RANGE a face index is at or
 * above its mesh's nb_vertices; EXCEPTION a position is not finite, no mesh
 * keeps a face of 3 or more corners, or another error inside the library. */
PLESSA_API plessa_scene_manager* plessa_scene_manager_new(const plessa_scene_description* scene,
                                                          int32_t* status);
/* Null is ignored. */
PLESSA_API void plessa_scene_manager_delete(plessa_scene_manager* scene_manager);

/* ------------------------------------------------------------------------ */
/* Accessors, general family: OK; NULL_ARGUMENT null handle; OUT_OF_RANGE    */
/* the index (element getters only); EXCEPTION a count beyond 32 bits.       */
/* ------------------------------------------------------------------------ */

PLESSA_API uint32_t plessa_get_nb_chart_engines(const plessa_scene_manager* scene_manager, int32_t* status);
PLESSA_API plessa_chart_engine* plessa_get_chart_engine(const plessa_scene_manager* scene_manager,
                                                        uint32_t index, int32_t* status);
PLESSA_API uint32_t plessa_get_nb_charts(const plessa_chart_engine* chart_engine, int32_t* status);
PLESSA_API plessa_chart* plessa_get_chart(const plessa_chart_engine* chart_engine, uint32_t index,
                                          int32_t* status);
PLESSA_API uint32_t plessa_get_nb_faces(const plessa_chart* chart, int32_t* status);
PLESSA_API plessa_face* plessa_get_face(const plessa_chart* chart, uint32_t index, int32_t* status);
PLESSA_API uint32_t plessa_face_get_nb_vertices(const plessa_face* face, int32_t* status);
PLESSA_API plessa_vertex* plessa_face_get_vertex(const plessa_face* face, uint32_t position,
                                                 int32_t* status);

/* Mapping back to the input: the chart engine is the one whose mesh holds the
 * face. nb_source_vertices is the input face's corner count; vertex_indices
 * gives, per input corner, its loop position or 0xFFFFFFFF when the corner was
 * dropped, or null when the corners map one to one. General family: OK;
 * NULL_ARGUMENT null face or chart engine; EXCEPTION the face is not one of
 * the chart engine's, or a count beyond 32 bits. */
PLESSA_API uint32_t plessa_face_get_nb_source_vertices(const plessa_chart_engine* chart_engine,
                                                       const plessa_face* face, int32_t* status);
PLESSA_API const uint32_t* plessa_face_get_vertex_indices(const plessa_chart_engine* chart_engine,
                                                          const plessa_face* face, int32_t* status);
PLESSA_API uint32_t plessa_get_source_mesh_face_index(const plessa_chart_engine* chart_engine,
                                                      const plessa_face* face, int32_t* status);

#define PLESSA_DROPPED_CORNER 0xFFFFFFFFu

/* The input faces the mesh build left out (fewer than three corners, or no
 * area): no chart holds them, so they get no UV from any parameterization.
 * General family: OK; NULL_ARGUMENT null chart engine; OUT_OF_RANGE the index
 * is at or above the count (index getter only); EXCEPTION. */
PLESSA_API uint32_t plessa_get_nb_discarded_faces(const plessa_chart_engine* chart_engine, int32_t* status);
PLESSA_API uint32_t plessa_get_discarded_face_index(const plessa_chart_engine* chart_engine, uint32_t index,
                                                    int32_t* status);

/* General family: OK; NULL_ARGUMENT null vertex or output. */
PLESSA_API int32_t plessa_vertex_get_coordinates(const plessa_vertex* vertex, float* xyz);
/* Writes u, v, 0. General family: OK; FAILED the vertex has no UV pair
 * (output untouched); NULL_ARGUMENT null vertex or output. */
PLESSA_API int32_t plessa_vertex_get_uvs(const plessa_vertex* vertex, float* uvw);

/* ------------------------------------------------------------------------ */
/* Imported UVs and edge weights                                             */
/* ------------------------------------------------------------------------ */

/* 1 when every corner of every face of the chart has an imported UV pair; 0
 * otherwise (also for a null chart). */
PLESSA_API int32_t plessa_has_user_imported_uvs(const plessa_chart* chart);
/* 1 when the above holds and all corners around each vertex agree; else 0. */
PLESSA_API int32_t plessa_can_set_vertex_uvs_from_user_imports(const plessa_chart* chart);
/* General family: OK copied; FAILED the imported UVs cannot be copied (the
 * test above fails; nothing changed); NULL_ARGUMENT null chart; EXCEPTION. */
PLESSA_API int32_t plessa_set_vertex_uvs_from_user_imports(plessa_chart* chart);

typedef struct plessa_edge_weights_parameters {
    int32_t backend;                    /* 0: CPU, the only accepted value */
    const int32_t* visibility_backend;  /* optional; must point to 0 when set */
} plessa_edge_weights_parameters;

/* Number of floats plessa_preprocess_compute_edge_weights writes (one per
 * halfedge). General family: OK; NULL_ARGUMENT null chart engine; EXCEPTION
 * a count beyond 32 bits. */
PLESSA_API uint32_t plessa_preprocess_get_nb_edge_weights_elements(const plessa_chart_engine* chart_engine,
                                                                   int32_t* status);
/* General family: OK written; UNSUPPORTED a back end other than 0 (buffer
 * untouched); NULL_ARGUMENT null chart engine or weights; EXCEPTION the
 * computation stopped on an error inside the library. */
PLESSA_API int32_t plessa_preprocess_compute_edge_weights(const plessa_chart_engine* chart_engine,
                                                          const plessa_edge_weights_parameters* parameters,
                                                          float* weights);

/* ------------------------------------------------------------------------ */
/* Islands                                                                   */
/* ------------------------------------------------------------------------ */

/* Island family: PLESSA_ISLAND_OK; ZERO_AREA; MISSING_UVS; NULL_CHART;
 * EXCEPTION. Null on every failure. */
PLESSA_API plessa_island* plessa_island_new(plessa_chart* chart, int32_t* status);
PLESSA_API void plessa_island_delete(plessa_island* island);
/* Accessors ignore a null island (getters then answer 0 and write nothing). */
PLESSA_API void plessa_get_island_position(const plessa_island* island, float* x, float* y);
PLESSA_API void plessa_set_island_position(plessa_island* island, float x, float y);
PLESSA_API float plessa_get_island_rotation_angle(const plessa_island* island);
PLESSA_API void plessa_set_island_rotation_angle(plessa_island* island, float angle);
PLESSA_API float plessa_get_island_uniform_scale(const plessa_island* island);
PLESSA_API void plessa_set_island_uniform_scale(plessa_island* island, float scale);
/* Column-major 2 by 3: s cos, s sin, -s sin, s cos, x, y. */
PLESSA_API void plessa_get_transform_matrix(const plessa_island* island, float* matrix);
PLESSA_API int32_t plessa_get_uv_tile_index(const plessa_island* island);
PLESSA_API void plessa_apply_packing_transformation(plessa_island* island);

/* ------------------------------------------------------------------------ */
/* Chart parameterization. Each call flattens one chart and, on success,     */
/* stores the new UV pair in every vertex of the chart. Parameterization     */
/* family: PLESSA_PARAMETERIZATION_OK; EXCEPTION (vertices unchanged);        */
/* METHOD_FAILED, the method cannot flatten this chart (vertices unchanged); */
/* INVALID_ARGUMENT, a null chart or an argument out of range (nothing ran). */
/* ------------------------------------------------------------------------ */

/* The chart's only face laid flat in its own plane, scaled to the chart's
 * share of the scene's surface. -2 for a chart of more than one face. */
PLESSA_API int32_t plessa_parameterize_face_projection(plessa_chart* chart);
/* The spectral conformal map, scaled like face projection. -2 for a chart
 * without a boundary. */
PLESSA_API int32_t plessa_parameterize_scm(plessa_chart* chart);
/* Polar geodesic coordinates around the vertex at `position` of `face` (a
 * face of the chart), in the frame of the three orthonormal axes `axes`
 * (9 doubles, the third the normal) and divided by `radius` (positive and
 * finite). Not scaled to an area. */
PLESSA_API int32_t plessa_parameterize_logarithmic_map(plessa_chart* chart, const plessa_face* face,
                                                       uint32_t position, const double* axes, double radius);
/* The non-linear map with the given energy (0, 1), injectivity (0, 1),
 * solver (0-3), line search (0) and condition (0-2); the pointers may be
 * null. -2 when this build has no non-linear map. */
PLESSA_API int32_t plessa_parameterize_non_linear_map(plessa_chart* chart, const void* convergence, int32_t energy,
                                                      int32_t injectivity, const float* border,
                                                      int32_t solver, const int32_t* history,
                                                      int32_t line_search, int32_t condition,
                                                      const float* line_search_constant);

/* ------------------------------------------------------------------------ */
/* Segmentation family: PLESSA_SEGMENTATION_OK; EXCEPTION; NULL_HANDLE;      */
/* INVALID_REQUEST, the type selects no seamer; SEAMER_FAILED.               */
/* ------------------------------------------------------------------------ */

/* A null record keeps the meta seamer's defaults, which switch on only the
 * stages that are part of the library. */
typedef struct plessa_segmentation_meta_seamer_parameters {
    uint8_t partition_chart;
    uint8_t cut_elongated;
} plessa_segmentation_meta_seamer_parameters;

typedef struct plessa_segmentation_seamster_parameters {
    uint32_t distortion_neighbors_radius;
    uint32_t maximum_terminal_vertices_count;
    float reduced_distortion;
} plessa_segmentation_seamster_parameters;

typedef struct plessa_segmentation_cmp_parameters {
    uint32_t clustering_em_iterations;
    uint32_t clustering_km_iterations;
    uint32_t clustering_nb_gaussians;
    uint32_t clustering_variance_floor_power;
    float graph_cut_smoothing;
    float sdf_cone_angle_deg;
    uint32_t sdf_nb_rays_per_face;
    float sdf_normalization_alpha;
    uint32_t sdf_filtering_iterations;
    uint8_t sdf_std_deviation_window;
} plessa_segmentation_cmp_parameters;

PLESSA_API int32_t plessa_segmentation_all_seamer_chart(plessa_scene_manager* scene_manager, plessa_chart* chart);
PLESSA_API int32_t plessa_segmentation_from_user_imported_uvs(plessa_scene_manager* scene_manager,
                                                              plessa_chart_engine* chart_engine);
PLESSA_API int32_t plessa_segmentation_cmp_chart(plessa_scene_manager* scene_manager, plessa_chart* chart,
                                                 int32_t type,
                                                 const plessa_segmentation_cmp_parameters* parameters);
PLESSA_API int32_t plessa_segmentation_cmp_mesh(plessa_scene_manager* scene_manager,
                                                plessa_chart_engine* chart_engine, int32_t type,
                                                const plessa_segmentation_cmp_parameters* parameters);
PLESSA_API int32_t plessa_segmentation_meta_seamer_chart(plessa_scene_manager* scene_manager, plessa_chart* chart,
                                                         int32_t type,
                                                         const plessa_segmentation_meta_seamer_parameters* parameters,
                                                         const float* halfedge_weights);
PLESSA_API int32_t plessa_segmentation_meta_seamer_mesh(plessa_scene_manager* scene_manager,
                                                        plessa_chart_engine* chart_engine, int32_t type,
                                                        const plessa_segmentation_meta_seamer_parameters* parameters,
                                                        const float* halfedge_weights);
PLESSA_API int32_t plessa_segmentation_seamster_chart(plessa_scene_manager* scene_manager, plessa_chart* chart,
                                                      int32_t type,
                                                      const plessa_segmentation_seamster_parameters* parameters,
                                                      const float* halfedge_weights);
PLESSA_API int32_t plessa_segmentation_seamster_mesh(plessa_scene_manager* scene_manager,
                                                     plessa_chart_engine* chart_engine, int32_t type,
                                                     const plessa_segmentation_seamster_parameters* parameters,
                                                     const float* halfedge_weights);

/* Segmentation family: OK; NULL_HANDLE null chart; NOT_MEASURABLE the chart
 * cannot be flattened or its outline has no medial axis (also while that
 * computation is not part of the library); EXCEPTION. */
PLESSA_API plessa_elongated_chart_resources* plessa_elongated_chart_resources_new(plessa_chart* chart,
                                                                                  int32_t* status);
PLESSA_API void plessa_elongated_chart_resources_delete(plessa_elongated_chart_resources* resources);
/* 1 elongated, 0 not (also for null resources). threshold defaults to 20. */
PLESSA_API int32_t plessa_is_elongated_chart(const plessa_elongated_chart_resources* resources,
                                             const float* threshold);
/* Segmentation family: OK cut; NULL_HANDLE a null handle, or a chart of
 * another scene manager; INVALID_REQUEST a chunk ratio or elongation that
 * gives no chunk count; EXCEPTION. chunks_elongation_ratio defaults to 10. */
PLESSA_API int32_t plessa_segmentation_elongated_chart(plessa_scene_manager* scene_manager, plessa_chart* chart,
                                                       const plessa_elongated_chart_resources* resources,
                                                       const float* chunks_elongation_ratio);

/* ------------------------------------------------------------------------ */
/* Packing and partitioning                                                  */
/* ------------------------------------------------------------------------ */

typedef struct plessa_nfp_packing_parameters {
    float decimation_threshold_ratio;
    uint32_t nb_of_rotations;
    float padding_ratio;
} plessa_nfp_packing_parameters;

typedef struct plessa_hybrid_packing_parameters {
    float large_islands_ratio;
    const plessa_nfp_packing_parameters* nfp;
    int32_t shape;               /* 0 convex hull, 1 concave with holes */
    int32_t initial_orientation; /* 0 none, 1 oriented bounding box, 2 match 3D */
} plessa_hybrid_packing_parameters;

typedef struct plessa_partition_parameters {
    int32_t policy;              /* 0 maximise scale factor, 1 minimise UV tiles */
    const float* target_min_island_scale_factor;
    const plessa_hybrid_packing_parameters* packing;
} plessa_partition_parameters;

/* Packing family: PLESSA_PACKING_OK; FAILED; OUTSIDE_UNIT_SQUARE;
 * INVALID_REQUEST no islands or a code out of range (also while no packing
 * strategy is part of the library). placement: 0 bottom-left, 1 minimum
 * bounding square. */
PLESSA_API int32_t plessa_pack_hybrid(uint32_t nb_islands, plessa_island* const* islands,
                                      const plessa_hybrid_packing_parameters* parameters, int32_t placement,
                                      float* fill_factor);
/* Partition family: PLESSA_PARTITION_OK; FAILED; INVALID_REQUEST a missing
 * pointer, no islands, or a code out of range (also while no partitioner is
 * part of the library). */
PLESSA_API int32_t plessa_partition_greedy(uint32_t nb_islands, plessa_island* const* islands,
                                           uint32_t max_nb_uv_tiles, uint32_t* nb_uv_tiles);
PLESSA_API int32_t plessa_partition_hybrid(uint32_t nb_islands, plessa_island* const* islands,
                                           int32_t inner_partitioner,
                                           const plessa_partition_parameters* parameters,
                                           uint32_t max_nb_uv_tiles, uint32_t* nb_uv_tiles);
PLESSA_API int32_t plessa_partition_pack_greedy_multi_bin(uint32_t nb_islands, plessa_island* const* islands,
                                                          const plessa_partition_parameters* parameters,
                                                          uint32_t max_nb_uv_tiles, uint32_t* nb_uv_tiles);

/* ------------------------------------------------------------------------ */
/* One-call unwrap: callbacks and messages                                   */
/* ------------------------------------------------------------------------ */

/* A nonzero result asks the unwrap to stop at its next checkpoint. */
typedef int32_t (*plessa_unwrap_progress_callback)(int32_t stage, float progress, void* user_data);
typedef int32_t (*plessa_unwrap_message_callback)(int32_t kind, const void* payload, void* user_data);

enum plessa_unwrap_message_kind {
    PLESSA_UNWRAP_MESH_INFO = 0,       /* payload: plessa_unwrap_mesh_info */
    PLESSA_UNWRAP_SEAMING_BEGIN = 1,   /* payload: plessa_unwrap_mesh_ref */
    PLESSA_UNWRAP_SEAMING_END = 2,     /* payload: plessa_unwrap_mesh_ref */
    PLESSA_UNWRAP_PASS_BEGIN = 3,      /* payload: plessa_unwrap_pass_result (info only) */
    PLESSA_UNWRAP_PASS_END = 4,        /* payload: plessa_unwrap_pass_result */
    PLESSA_UNWRAP_PACKING_BEGIN = 5,   /* payload: plessa_unwrap_packing_info */
    PLESSA_UNWRAP_PACKING_END = 6,     /* payload: plessa_unwrap_packing_result */
    PLESSA_UNWRAP_ERROR = 7            /* payload: const char* const* (error text) */
};

typedef struct plessa_unwrap_mesh_ref {
    const plessa_mesh_description* mesh;
} plessa_unwrap_mesh_ref;

typedef struct plessa_unwrap_mesh_info {
    const plessa_mesh_description* mesh;
    uint32_t nb_discarded_faces;
} plessa_unwrap_mesh_info;

typedef struct plessa_unwrap_pass_info {
    int32_t pass;   /* 0 non-linear map, 1 spectral conformal map, 2 faces and projection */
    const plessa_mesh_description* mesh;
    uint32_t nb_charts;
} plessa_unwrap_pass_info;

typedef struct plessa_unwrap_pass_result {
    plessa_unwrap_pass_info info;
    uint32_t nb_charts_left;
} plessa_unwrap_pass_result;

typedef struct plessa_unwrap_packing_info {
    uint32_t nb_charts;
    uint32_t nb_rejected_charts;
} plessa_unwrap_packing_info;

typedef struct plessa_unwrap_packing_result {
    plessa_unwrap_packing_info info;
    int32_t status;
    int32_t nb_uv_tiles;
    const float* min_scale_per_tile;
} plessa_unwrap_packing_result;

/* ------------------------------------------------------------------------ */
/* One-call unwrap: records and entry points                                 */
/* ------------------------------------------------------------------------ */

typedef struct plessa_unwrap_instance {
    const plessa_mesh_description* mesh;  /* required */
    const float* transform;               /* optional, 12 floats */
    float* uvs;                           /* output, 2 floats per face corner */
} plessa_unwrap_instance;

typedef struct plessa_unwrap_seaming_parameters {
    int32_t partition_chart;
    int32_t cut_elongated;
} plessa_unwrap_seaming_parameters;

typedef struct plessa_unwrap_parameterization_parameters {
    int32_t face_projection_fallback;
} plessa_unwrap_parameterization_parameters;

typedef struct plessa_unwrap_packing_parameters {
    float padding_ratio;
    uint32_t nb_of_rotations;
    uint32_t max_nb_uv_tiles;
    const float* target_min_island_scale_factor;
    int32_t initial_orientation;
    int32_t post_process_step;
} plessa_unwrap_packing_parameters;

typedef struct plessa_unwrap_parameters {
    int32_t reuse_imported_uvs;
    const plessa_unwrap_seaming_parameters* seaming;
    const plessa_unwrap_parameterization_parameters* parameterization;
    const plessa_unwrap_packing_parameters* packing;
} plessa_unwrap_parameters;

/* Unwrap family: PLESSA_UNWRAP_OK; CANCELLED; NOTHING_PACKED;
 * INVALID_REQUEST (nothing written); STOPPED_BY_ERROR (message
 * PLESSA_UNWRAP_ERROR carries the text). */
PLESSA_API int32_t plessa_unwrap(uint32_t nb_instances, const plessa_unwrap_instance* instances,
                                 const plessa_unwrap_parameters* parameters,
                                 plessa_unwrap_message_callback on_message,
                                 plessa_unwrap_progress_callback on_progress, void* user_data);

PLESSA_API const plessa_unwrap_seaming_parameters* plessa_unwrap_get_default_seaming_parameters(void);
PLESSA_API const plessa_unwrap_parameterization_parameters* plessa_unwrap_get_default_parameterization_parameters(void);
PLESSA_API const plessa_unwrap_packing_parameters* plessa_unwrap_get_default_packing_parameters(void);

/* 1 when both values are finite and not below 0; 0 otherwise (also null). */
PLESSA_API int32_t plessa_unwrap_is_valid_uv(const float* uv);
/* 1 when the 12 values are finite and describe a uniform scale; else 0. */
PLESSA_API int32_t plessa_unwrap_is_valid_instance_transform(const float* transform);
/* Number of face corners of the mesh (the UV pairs plessa_unwrap writes); 0
 * for a null mesh, a null face array, or a count that does not fit 32 bits. */
PLESSA_API uint32_t plessa_compute_max_nb_topological_vertices(const plessa_mesh_description* mesh);

/* ------------------------------------------------------------------------ */
/* Version and build                                                         */
/* ------------------------------------------------------------------------ */

PLESSA_API int32_t plessa_version_major(void);
PLESSA_API int32_t plessa_version_minor(void);
PLESSA_API int32_t plessa_version_patch(void);
PLESSA_API int32_t plessa_build_number(void);
PLESSA_API const char* plessa_build_number_str(void);
PLESSA_API const char* plessa_short_version(void);
PLESSA_API const char* plessa_app_version(void);
PLESSA_API const char* plessa_full_version(void);
PLESSA_API const char* plessa_build_hash(void);
PLESSA_API const char* plessa_build_id(void);
PLESSA_API const char* plessa_platform(void);
PLESSA_API const char* plessa_target(void);
PLESSA_API const char* plessa_pre_release_version(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PLESSA_SDK_H */
