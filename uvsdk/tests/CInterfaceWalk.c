/* Walks scene managers built from a few meshes through the C interface and
 * checks that every face maps back to its input face and corners. */
#include "plessa_sdk.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                              \
    do {                                                                              \
        if (!(condition)) {                                                           \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                               \
        }                                                                             \
    } while (0)

/* ---- input meshes ------------------------------------------------------- */

static const float cube_positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
static const uint32_t cube_corners[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                            {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

/* A 3 by 3 grid of quads in the plane z = 0, with UVs equal to (x, y) / 3. */
static float grid_positions[16 * 3];
static float grid_uvs[16 * 3];
static uint32_t grid_corners[9][4];

/* Face 0 has two corners and is skipped; faces 1 to 3 share the edge 0-1 (a
 * non-manifold edge); face 4 is a bow-tie; face 5 repeats a corner. */
static const float odd_positions[] = {0, 0, 0,  1, 0, 0,  0.5f, 1, 0,  0.5f, -1, 0, 0.5f, 0, 1,
                                      3, 0, 0,  4, 1, 0,  4, 0, 0,     3, 1, 0,
                                      6, 0, 0,  7, 0, 0,  7, 1, 0};
static const uint32_t odd_skipped[] = {0, 1};
static const uint32_t odd_fan_a[] = {0, 1, 2};
static const uint32_t odd_fan_b[] = {1, 0, 3};
static const uint32_t odd_fan_c[] = {0, 1, 4};
static const uint32_t odd_bow_tie[] = {5, 6, 7, 8};
static const uint32_t odd_repeat[] = {9, 10, 10, 11};

static plessa_face_description cube_faces[6];
static plessa_face_description grid_faces[9];
static plessa_face_description odd_faces[6];

static plessa_mesh_description make_mesh(uint32_t nb_vertices, const float* positions, const float* uvs,
                                         uint32_t nb_faces, const plessa_face_description* faces)
{
    plessa_mesh_description mesh;
    memset(&mesh, 0, sizeof mesh);
    mesh.nb_vertices = nb_vertices;
    mesh.positions = positions;
    mesh.uvs = uvs;
    mesh.nb_faces = nb_faces;
    mesh.faces = faces;
    return mesh;
}

static void build_inputs(plessa_mesh_description meshes[3])
{
    uint32_t i, j;
    for (i = 0; i < 6; ++i) {
        cube_faces[i].nb_indices = 4;
        cube_faces[i].indices = cube_corners[i];
    }
    for (j = 0; j < 4; ++j) {
        for (i = 0; i < 4; ++i) {
            float* p = &grid_positions[3 * (j * 4 + i)];
            float* t = &grid_uvs[3 * (j * 4 + i)];
            p[0] = (float)i;
            p[1] = (float)j;
            p[2] = 0.0f;
            t[0] = (float)i / 3.0f;
            t[1] = (float)j / 3.0f;
            t[2] = 0.0f;
        }
    }
    for (j = 0; j < 3; ++j) {
        for (i = 0; i < 3; ++i) {
            uint32_t* c = grid_corners[j * 3 + i];
            c[0] = j * 4 + i;
            c[1] = j * 4 + i + 1;
            c[2] = (j + 1) * 4 + i + 1;
            c[3] = (j + 1) * 4 + i;
            grid_faces[j * 3 + i].nb_indices = 4;
            grid_faces[j * 3 + i].indices = c;
        }
    }
    odd_faces[0].nb_indices = 2;
    odd_faces[0].indices = odd_skipped;
    odd_faces[1].nb_indices = 3;
    odd_faces[1].indices = odd_fan_a;
    odd_faces[2].nb_indices = 3;
    odd_faces[2].indices = odd_fan_b;
    odd_faces[3].nb_indices = 3;
    odd_faces[3].indices = odd_fan_c;
    odd_faces[4].nb_indices = 4;
    odd_faces[4].indices = odd_bow_tie;
    odd_faces[5].nb_indices = 4;
    odd_faces[5].indices = odd_repeat;

    meshes[0] = make_mesh(8, cube_positions, NULL, 6, cube_faces);
    meshes[1] = make_mesh(16, grid_positions, grid_uvs, 9, grid_faces);
    meshes[2] = make_mesh(12, odd_positions, NULL, 6, odd_faces);
}

/* ---- the walk ---------------------------------------------------------- */

struct walk_result {
    uint32_t nb_charts;
    uint32_t nb_faces;
    uint32_t nb_mapped_corners;
    uint32_t nb_reordered_faces; /* faces whose corners moved or were dropped */
    int seen[16];                /* per input face: how many faces came from it */
};

/* Every corner of the input face that reached the face must name a vertex at
 * the input corner's position. */
static void check_face(const plessa_chart_engine* engine, const plessa_face* face, const plessa_mesh_description* mesh,
                       struct walk_result* result)
{
    int32_t status = -100;
    const uint32_t source = plessa_get_source_mesh_face_index(engine, face, &status);
    CHECK(status == 0);
    CHECK(source < mesh->nb_faces);
    if (status != 0 || source >= mesh->nb_faces)
        return;
    ++result->seen[source];

    const plessa_face_description* input = &mesh->faces[source];
    const uint32_t loop = plessa_face_get_nb_vertices(face, &status);
    CHECK(status == 0 && loop >= 3);
    const uint32_t nb_source = plessa_face_get_nb_source_vertices(engine, face, &status);
    CHECK(status == 0);
    CHECK(nb_source == input->nb_indices);
    status = -100;
    const uint32_t* map = plessa_face_get_vertex_indices(engine, face, &status);
    CHECK(status == 0);
    if (map)
        ++result->nb_reordered_faces;
    else
        CHECK(loop == input->nb_indices);

    uint32_t corner;
    for (corner = 0; corner < nb_source && corner < input->nb_indices; ++corner) {
        const uint32_t position = map ? map[corner] : corner;
        if (position == PLESSA_DROPPED_CORNER)
            continue;
        CHECK(position < loop);
        const plessa_vertex* vertex = plessa_face_get_vertex(face, position, &status);
        CHECK(status == 0 && vertex != NULL);
        float xyz[3] = {0, 0, 0};
        CHECK(plessa_vertex_get_coordinates(vertex, xyz) == 0);
        const float* expected = &mesh->positions[3 * input->indices[corner]];
        CHECK(xyz[0] == expected[0] && xyz[1] == expected[1] && xyz[2] == expected[2]);
        ++result->nb_mapped_corners;
    }
    const plessa_vertex* beyond = plessa_face_get_vertex(face, loop, &status);
    CHECK(beyond == NULL && status == PLESSA_STATUS_OUT_OF_RANGE);
}

static struct walk_result walk_engine(const plessa_chart_engine* engine, const plessa_mesh_description* mesh)
{
    struct walk_result result;
    memset(&result, 0, sizeof result);
    int32_t status = -100;
    result.nb_charts = plessa_get_nb_charts(engine, &status);
    CHECK(status == 0);
    uint32_t c, f;
    for (c = 0; c < result.nb_charts; ++c) {
        const plessa_chart* chart = plessa_get_chart(engine, c, &status);
        CHECK(status == 0 && chart != NULL);
        const uint32_t nb_faces = plessa_get_nb_faces(chart, &status);
        CHECK(status == 0 && nb_faces > 0);
        for (f = 0; f < nb_faces; ++f) {
            const plessa_face* face = plessa_get_face(chart, f, &status);
            CHECK(status == 0 && face != NULL);
            check_face(engine, face, mesh, &result);
            ++result.nb_faces;
        }
        CHECK(plessa_get_face(chart, nb_faces, &status) == NULL && status == PLESSA_STATUS_OUT_OF_RANGE);
    }
    CHECK(plessa_get_chart(engine, result.nb_charts, &status) == NULL && status == PLESSA_STATUS_OUT_OF_RANGE);
    return result;
}

static plessa_scene_manager* new_scene(const plessa_mesh_description* meshes, uint32_t nb_meshes)
{
    plessa_scene_description scene;
    scene.nb_meshes = nb_meshes;
    scene.meshes = meshes;
    int32_t status = 42; /* any preset is overwritten */
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    CHECK(status == 0 && manager != NULL);
    return manager;
}

static plessa_chart_engine* only_engine(plessa_scene_manager* manager)
{
    int32_t status = -100;
    CHECK(plessa_get_nb_chart_engines(manager, &status) == 1 && status == 0);
    return plessa_get_chart_engine(manager, 0, &status);
}

static void test_cube(const plessa_mesh_description* cube)
{
    plessa_scene_manager* manager = new_scene(cube, 1);
    plessa_chart_engine* engine = only_engine(manager);
    struct walk_result walk = walk_engine(engine, cube);
    CHECK(walk.nb_charts == 1);
    CHECK(walk.nb_faces == 6);
    CHECK(walk.nb_mapped_corners == 24);
    CHECK(walk.nb_reordered_faces == 0);
    int f;
    for (f = 0; f < 6; ++f)
        CHECK(walk.seen[f] == 1);

    int32_t status = -100;
    CHECK(plessa_preprocess_get_nb_edge_weights_elements(engine, &status) == 24 && status == 0);

    /* Cutting every edge makes each face a chart of its own; the charts are
     * delivered when the segmentation closes its update. */
    plessa_chart* chart = plessa_get_chart(engine, 0, &status);
    CHECK(plessa_segmentation_all_seamer_chart(manager, chart) == 0);
    walk = walk_engine(engine, cube);
    CHECK(walk.nb_charts == 6);
    CHECK(walk.nb_faces == 6);
    CHECK(walk.nb_mapped_corners == 24);
    plessa_scene_manager_delete(manager);
}

static void test_grid(const plessa_mesh_description* grid)
{
    plessa_scene_manager* manager = new_scene(grid, 1);
    plessa_chart_engine* engine = only_engine(manager);
    struct walk_result walk = walk_engine(engine, grid);
    CHECK(walk.nb_charts == 1);
    CHECK(walk.nb_faces == 9);
    CHECK(walk.nb_mapped_corners == 36);

    int32_t status = -100;
    plessa_chart* chart = plessa_get_chart(engine, 0, &status);
    const plessa_face* face = plessa_get_face(chart, 0, &status);
    const plessa_vertex* vertex = plessa_face_get_vertex(face, 0, &status);
    float uvw[3] = {7, 7, 7};
    CHECK(plessa_vertex_get_uvs(vertex, uvw) == PLESSA_STATUS_FAILED);
    CHECK(uvw[0] == 7 && uvw[1] == 7 && uvw[2] == 7);

    /* The imported UVs agree around every vertex, so they copy as they are. */
    CHECK(plessa_has_user_imported_uvs(chart) == 1);
    CHECK(plessa_can_set_vertex_uvs_from_user_imports(chart) == 1);
    CHECK(plessa_set_vertex_uvs_from_user_imports(chart) == 0);
    float xyz[3];
    CHECK(plessa_vertex_get_coordinates(vertex, xyz) == 0);
    CHECK(plessa_vertex_get_uvs(vertex, uvw) == 0);
    CHECK(uvw[0] == xyz[0] / 3.0f && uvw[1] == xyz[1] / 3.0f && uvw[2] == 0.0f);

    /* An island starts at the identity placement. */
    plessa_island* island = plessa_island_new(chart, &status);
    CHECK(status == 0 && island != NULL);
    float m[6];
    plessa_get_transform_matrix(island, m);
    CHECK(m[0] == 1 && m[1] == 0 && m[2] == 0 && signbit(m[2]) && m[3] == 1 && m[4] == 0 && m[5] == 0);
    CHECK(plessa_get_uv_tile_index(island) == -1);
    plessa_set_island_uniform_scale(island, 2.0f);
    plessa_set_island_position(island, 0.5f, 0.25f);
    plessa_apply_packing_transformation(island);
    CHECK(plessa_vertex_get_uvs(vertex, uvw) == 0);
    CHECK(uvw[0] == 2.0f * xyz[0] / 3.0f + 0.5f && uvw[1] == 2.0f * xyz[1] / 3.0f + 0.25f);
    plessa_scene_manager_delete(manager);
    plessa_island_delete(island); /* an island may outlive its scene manager */
}

static void test_odd_polygons(const plessa_mesh_description* odd)
{
    plessa_scene_manager* manager = new_scene(odd, 1);
    plessa_chart_engine* engine = only_engine(manager);
    struct walk_result walk = walk_engine(engine, odd);
    CHECK(walk.seen[0] == 0); /* two corners: skipped */
    CHECK(walk.seen[1] == 1 && walk.seen[2] == 1 && walk.seen[3] == 1);
    CHECK(walk.seen[4] <= 1); /* the bow-tie may be refused */
    CHECK(walk.seen[5] == 1);
    CHECK(walk.nb_reordered_faces >= 1); /* the repeated corner merges into one loop position */
    /* Three faces on one edge are not joined, and the far polygons are apart. */
    CHECK(walk.nb_charts >= 4);
    plessa_scene_manager_delete(manager);
}

static void test_scene_of_all(const plessa_mesh_description meshes[3])
{
    plessa_scene_manager* manager = new_scene(meshes, 3);
    int32_t status = -100;
    CHECK(plessa_get_nb_chart_engines(manager, &status) == 3 && status == 0);
    uint32_t e;
    const uint32_t expected_faces[3] = {6, 9, 0};
    for (e = 0; e < 3; ++e) {
        const plessa_chart_engine* engine = plessa_get_chart_engine(manager, e, &status);
        CHECK(status == 0 && engine != NULL);
        struct walk_result walk = walk_engine(engine, &meshes[e]);
        if (expected_faces[e])
            CHECK(walk.nb_faces == expected_faces[e]);
    }
    CHECK(plessa_get_chart_engine(manager, 3, &status) == NULL && status == PLESSA_STATUS_OUT_OF_RANGE);
    plessa_scene_manager_delete(manager);
}

int main(void)
{
    plessa_mesh_description meshes[3];
    build_inputs(meshes);
    test_cube(&meshes[0]);
    test_grid(&meshes[1]);
    test_odd_polygons(&meshes[2]);
    test_scene_of_all(meshes);
    CHECK(strcmp(plessa_short_version(), "0.10.3") == 0);
    if (failures)
        fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
