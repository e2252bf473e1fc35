#pragma once
// Data associated with the records of one array (faces, halfedges or vertices
// of a source mesh), indexed by the record's position in that array.

#include "uvsdk/mesh/RecordArray.h"
#include "uvsdk/util/ThreadPool.h"

#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace mesh {

template <typename Element, typename T>
class ElementProperty {
    // Large tables live in record storage; flags stay packed.
    using Storage = std::conditional_t<std::is_same_v<T, bool>, std::vector<bool>, RecordArray<T>>;

public:
    ElementProperty() = default;
    ElementProperty(const Element* base, std::size_t size, const T& value = T()) : base_(base), values_(size, value)
    {
    }
    // The same, filled in parallel on `pool`, so that each page of a large
    // table is first touched by the thread that fills it.
    ElementProperty(utilities::thread::ThreadPool& pool, const Element* base, std::size_t size, const T& value)
        : base_(base)
    {
        static_assert(!std::is_same_v<T, bool> && std::is_trivially_destructible_v<T>);
        values_.resize(size);
        utilities::thread::parallelFor(pool, size, 1u << 16, [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
            for (std::uint64_t i = begin; i < end; ++i)
                ::new (static_cast<void*>(values_.data() + i)) T(value);
        });
    }

    std::size_t size() const { return values_.size(); }
    std::size_t indexOf(const Element* e) const
    {
        assert(e >= base_ && static_cast<std::size_t>(e - base_) < values_.size());
        return static_cast<std::size_t>(e - base_);
    }
    typename Storage::reference operator[](const Element* e) { return values_[indexOf(e)]; }
    typename Storage::const_reference operator[](const Element* e) const { return values_[indexOf(e)]; }
    typename Storage::reference at(std::size_t i) { return values_[i]; }
    typename Storage::const_reference at(std::size_t i) const { return values_[i]; }
    void fill(const T& value) { std::fill(values_.begin(), values_.end(), value); }
    const Storage& values() const { return values_; }

private:
    const Element* base_ = nullptr;
    Storage values_;
};

} // namespace mesh
