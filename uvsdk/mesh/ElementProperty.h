#pragma once
// Data associated with the records of one array (faces, halfedges or vertices
// of a source mesh), indexed by the record's position in that array.

#include <cassert>
#include <cstddef>
#include <vector>

namespace mesh {

template <typename Element, typename T>
class ElementProperty {
public:
    ElementProperty() = default;
    ElementProperty(const Element* base, std::size_t size, const T& value = T())
        : base_(base), values_(size, value)
    {
    }

    std::size_t size() const { return values_.size(); }
    std::size_t indexOf(const Element* e) const
    {
        assert(e >= base_ && static_cast<std::size_t>(e - base_) < values_.size());
        return static_cast<std::size_t>(e - base_);
    }
    typename std::vector<T>::reference operator[](const Element* e) { return values_[indexOf(e)]; }
    typename std::vector<T>::const_reference operator[](const Element* e) const { return values_[indexOf(e)]; }
    typename std::vector<T>::reference at(std::size_t i) { return values_[i]; }
    typename std::vector<T>::const_reference at(std::size_t i) const { return values_[i]; }
    void fill(const T& value) { std::fill(values_.begin(), values_.end(), value); }
    const std::vector<T>& values() const { return values_; }

private:
    const Element* base_ = nullptr;
    std::vector<T> values_;
};

} // namespace mesh
