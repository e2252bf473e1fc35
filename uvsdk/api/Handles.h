#pragma once

#include "plessa_sdk.h"

#include <type_traits>

namespace mesh {
class ChartEngine;
class Mesh;
class Face;
class Vertex;
} // namespace mesh

namespace pack {
class Island;
}

namespace seam::elongated_island {
class ElongatedChartResources;
}

namespace plessa::api {

struct SceneManager;

// The library object behind each opaque handle type of the C interface.
template <typename Handle>
struct HandleTarget;
template <> struct HandleTarget<plessa_scene_manager> { using Type = SceneManager; };
template <> struct HandleTarget<plessa_chart_engine> { using Type = mesh::ChartEngine; };
template <> struct HandleTarget<plessa_chart> { using Type = mesh::Mesh; };
template <> struct HandleTarget<plessa_face> { using Type = mesh::Face; };
template <> struct HandleTarget<plessa_vertex> { using Type = mesh::Vertex; };
template <> struct HandleTarget<plessa_island> { using Type = pack::Island; };
template <> struct HandleTarget<plessa_elongated_chart_resources> { using Type = seam::elongated_island::ElongatedChartResources; };

template <typename Handle>
auto* fromHandle(Handle* handle)
{
    using Target = typename HandleTarget<std::remove_const_t<Handle>>::Type;
    if constexpr (std::is_const_v<Handle>)
        return reinterpret_cast<const Target*>(handle);
    else
        return reinterpret_cast<Target*>(handle);
}

template <typename Handle, typename Target>
Handle* toHandle(Target* object)
{
    static_assert(std::is_same_v<std::remove_const_t<Target>, typename HandleTarget<Handle>::Type>);
    return reinterpret_cast<Handle*>(const_cast<std::remove_const_t<Target>*>(object));
}

} // namespace plessa::api
