#include "uvsdk/param/Parameterizer.h"

#include "uvsdk/mesh/Mesh.h"

namespace parameterize {

NoopCallback& NoopCallback::instance()
{
    static NoopCallback callback;
    return callback;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t NoParameterizer<T, Alignment, K>::run(T, UVArray&, Callback&)
{
    return this->mesh()->allVerticesHaveUVs() ? 0 : -1;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t ParameterizerFromAssetUVs<T, Alignment, K>::run(T, UVArray&, Callback&)
{
    mesh::Mesh& chart = *this->mesh();
    if (!chart.canSetVertexUVsFromUserImports())
        return -1;
    chart.setVertexUVsFromUserImports();
    return 0;
}

#define PLESSA_INSTANTIATE(T, K)                      \
    template class NoParameterizer<T, 64, K>;         \
    template class ParameterizerFromAssetUVs<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize
