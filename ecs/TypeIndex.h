#pragma once

#include <atomic>
#include <cstddef>

namespace ecs {

namespace detail {
inline std::atomic<std::size_t> nextTypeIndex{0};
}

// A small dense number per type, the same for every registry and dispatcher
// of the process, used to index their per-type tables.
template <class T>
std::size_t typeIndex()
{
    static const std::size_t index = detail::nextTypeIndex.fetch_add(1);
    return index;
}

} // namespace ecs
