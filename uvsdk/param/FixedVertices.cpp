#include "uvsdk/param/FixedVertices.h"

#include "uvsdk/util/NumericCast.h"

#include <algorithm>

namespace parameterize {

template <typename T>
void FixedVertices<T>::fix(const mesh::Vertex* vertex, const UV& uv)
{
    const std::uint32_t index = chart_->vertexIndex(vertex);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), index,
                               [](const Entry& e, std::uint32_t i) { return e.index < i; });
    if (it != entries_.end() && it->index == index)
        it->uv = uv;
    else
        entries_.insert(it, Entry{vertex, index, uv});
}

template <typename T>
const typename FixedVertices<T>::Entry* FixedVertices<T>::find(const mesh::Vertex* vertex) const
{
    for (const Entry& e : entries_)
        if (e.vertex == vertex)
            return &e;
    return nullptr;
}

template <typename T>
bool FixedVertices<T>::isFixedIndex(std::uint32_t index) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), index,
                                     [](const Entry& e, std::uint32_t i) { return e.index < i; });
    return it != entries_.end() && it->index == index;
}

template <typename T>
std::uint32_t FixedVertices<T>::nbFixedVertices() const
{
    return utilities::toU32(entries_.size());
}

template <typename T>
std::uint32_t FixedVertices<T>::nbFreeVertices() const
{
    return chart_->nbVertices() - nbFixedVertices();
}

template <typename T>
std::uint32_t FixedVertices<T>::freeIndexOf(std::uint32_t vertexIndex) const
{
    const auto before = std::lower_bound(entries_.begin(), entries_.end(), vertexIndex,
                                         [](const Entry& e, std::uint32_t i) { return e.index < i; });
    return vertexIndex - utilities::toU32(before - entries_.begin());
}

template <typename T>
std::vector<std::int32_t> FixedVertices<T>::freeIndexTable() const
{
    const std::uint32_t n = chart_->nbVertices();
    std::vector<std::int32_t> table(n);
    std::int32_t next = 0;
    auto fixed = entries_.begin();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (fixed != entries_.end() && fixed->index == i) {
            table[i] = -1;
            ++fixed;
        } else {
            table[i] = next++;
        }
    }
    return table;
}

template <typename T>
void FixedVertices<T>::scatter(T* uvs) const
{
    // Backwards, so that every free pair moves up (or stays) before its old
    // slot is overwritten.
    std::int64_t free = static_cast<std::int64_t>(nbFreeVertices()) - 1;
    auto fixed = entries_.rbegin();
    for (std::int64_t i = static_cast<std::int64_t>(chart_->nbVertices()) - 1; i >= 0; --i) {
        if (fixed != entries_.rend() && fixed->index == static_cast<std::uint32_t>(i)) {
            uvs[2 * i] = fixed->uv.x();
            uvs[2 * i + 1] = fixed->uv.y();
            ++fixed;
        } else {
            uvs[2 * i] = uvs[2 * free];
            uvs[2 * i + 1] = uvs[2 * free + 1];
            --free;
        }
    }
}

template class FixedVertices<float>;
template class FixedVertices<double>;

} // namespace parameterize
