#include "uvsdk/param/FaceProjection.h"

#include "uvsdk/mesh/Mesh.h"

namespace parameterize::face_projection {

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T, UVArray& uvs, Callback&)
{
    const mesh::Mesh& chart = *this->mesh();
    if (chart.nbFaces() != 1)
        return -1;
    const mesh::FaceFrame& frame = chart.faces().front()->frame();
    std::uint64_t i = 0;
    for (const mesh::Vertex* v : chart.vertices()) {
        const mesh::Point2 p = frame.project(*v->position());
        uvs[2 * i] = static_cast<T>(p.x());
        uvs[2 * i + 1] = static_cast<T>(p.y());
        ++i;
    }
    return 0;
}

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::face_projection
