#pragma once
// Typed arrays of value structures and the type-erased interface through which
// reflective code walks, grows and copies them knowing only the element's
// description and size.

#include "paintdata/TypeDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zdk::PaintData {

// A position in a type-erased array: element address and stride in 8-byte words.
struct DataArrayIterator
{
    void* address = nullptr;
    std::size_t stride = 0;

    DataArrayIterator& operator++()
    {
        address = static_cast<char*>(address) + stride * 8;
        return *this;
    }

    DataArrayIterator advanced(std::ptrdiff_t count) const
    {
        if (!address)
            return *this;
        return {static_cast<char*>(address) + count * static_cast<std::ptrdiff_t>(stride * 8), stride};
    }

    friend bool operator==(const DataArrayIterator& a, const DataArrayIterator& b) { return a.address == b.address; }
};

class DataArrayBase
{
public:
    virtual ~DataArrayBase() = default;

    virtual const TypeDescription* elementTypeDescription() const = 0;
    virtual std::size_t elementSize() const = 0;
    // Element operations on storage the caller provides.
    virtual void* copyConstructElement(void* storage, const void* source) const = 0;
    virtual void* defaultConstructElement(void* storage) const = 0;
    virtual void assignElement(void* target, const void* source) const = 0;

    virtual std::size_t size() const = 0;
    virtual std::size_t capacity() const = 0;
    virtual bool empty() const = 0;
    virtual void pushBack(const void* source) = 0;
    virtual void clear() = 0;
    virtual void popBack() = 0;
    virtual void reserve(std::size_t count) = 0;
    virtual void resize(std::size_t count) = 0;
    virtual DataArrayIterator insert(DataArrayIterator position, const void* source) = 0;
    virtual DataArrayIterator eraseRange(DataArrayIterator first, DataArrayIterator last) = 0;
    virtual DataArrayIterator erase(DataArrayIterator position) = 0;
    virtual void* elementPtr(std::size_t index) = 0;
    virtual const void* elementPtr(std::size_t index) const = 0;
    virtual void* checkedElementPtr(std::size_t index) = 0;
    virtual const void* checkedElementPtr(std::size_t index) const = 0;
    // Replaces the content with copies of other's elements; other must hold the same element class.
    virtual void assign(const DataArrayBase& other) = 0;

    // Unchecked: null for an empty array, else element 0 plus index strides, so
    // elementAt(size()) is the end address.
    void* elementAt(std::size_t index)
    {
        return empty() ? nullptr : static_cast<char*>(elementPtr(0)) + index * elementSize();
    }
    const void* elementAt(std::size_t index) const
    {
        return empty() ? nullptr : static_cast<const char*>(elementPtr(0)) + index * elementSize();
    }

    DataArrayIterator positionAt(std::size_t index) const
    {
        return {const_cast<void*>(elementAt(index)), elementSize() / 8};
    }
    DataArrayIterator beginPosition() const { return positionAt(0); }
    DataArrayIterator endPosition() const { return positionAt(size()); }

protected:
    DataArrayBase() = default;
    DataArrayBase(const DataArrayBase&) = default;
    DataArrayBase& operator=(const DataArrayBase&) = default;
};

template<class T>
class DataArray final : public DataArrayBase
{
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    DataArray() noexcept = default;
    DataArray(const DataArray& other) : DataArrayBase(), m_items(other.m_items) {}
    DataArray(DataArray&& other) noexcept : DataArrayBase(), m_items(std::move(other.m_items)) {}
    DataArray& operator=(const DataArray& other)
    {
        if (this != &other)
            m_items = other.m_items;
        return *this;
    }
    DataArray& operator=(DataArray&& other) noexcept
    {
        m_items = std::move(other.m_items);
        return *this;
    }
    ~DataArray() override = default;

    // Type-erased interface.
    const TypeDescription* elementTypeDescription() const override { return T::staticTypeDescription(); }
    std::size_t elementSize() const override { return sizeof(T); }
    void* copyConstructElement(void* storage, const void* source) const override
    {
        return ::new (storage) T(*static_cast<const T*>(source));
    }
    void* defaultConstructElement(void* storage) const override
    {
        std::memset(storage, 0, sizeof(T));
        return ::new (storage) T();
    }
    void assignElement(void* target, const void* source) const override
    {
        *static_cast<T*>(target) = *static_cast<const T*>(source);
    }
    std::size_t size() const override { return m_items.size(); }
    std::size_t capacity() const override { return m_items.capacity(); }
    bool empty() const override { return m_items.empty(); }
    void pushBack(const void* source) override { m_items.push_back(*static_cast<const T*>(source)); }
    void clear() override { m_items.clear(); }
    void popBack() override
    {
        if (m_items.empty())
            throw std::out_of_range("DataArray::popBack on an empty array");
        m_items.pop_back();
    }
    void reserve(std::size_t count) override { m_items.reserve(count); }
    void resize(std::size_t count) override { m_items.resize(count); }
    DataArrayIterator insert(DataArrayIterator position, const void* source) override
    {
        const std::size_t index = indexOf(position);
        // std::vector copies the source before shifting, so an element of this very array is safe.
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), *static_cast<const T*>(source));
        return positionAt(index);
    }
    DataArrayIterator eraseRange(DataArrayIterator first, DataArrayIterator last) override
    {
        const std::size_t from = indexOf(first);
        const std::size_t to = indexOf(last);
        if (to < from)
            throw std::out_of_range("DataArray::eraseRange: reversed range");
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(from), m_items.begin() + static_cast<std::ptrdiff_t>(to));
        return positionAt(from);
    }
    DataArrayIterator erase(DataArrayIterator position) override
    {
        const std::size_t index = indexOf(position);
        if (index >= m_items.size())
            throw std::out_of_range("DataArray::erase at the end position");
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        return positionAt(index);
    }
    void* elementPtr(std::size_t index) override { return m_items.data() + index; }
    const void* elementPtr(std::size_t index) const override { return m_items.data() + index; }
    void* checkedElementPtr(std::size_t index) override { return &m_items.at(index); }
    const void* checkedElementPtr(std::size_t index) const override { return &m_items.at(index); }
    void assign(const DataArrayBase& other) override
    {
        if (&other == this)
            return;
        const auto* same = dynamic_cast<const DataArray*>(&other);
        if (!same)
            throw std::invalid_argument("DataArray::assign from an array of another element class");
        m_items = same->m_items;
    }

    // Typed interface.
    T& operator[](std::size_t index) { return m_items[index]; }
    const T& operator[](std::size_t index) const { return m_items[index]; }
    T& at(std::size_t index) { return m_items.at(index); }
    const T& at(std::size_t index) const { return m_items.at(index); }
    T& front() { return m_items.front(); }
    T& back() { return m_items.back(); }
    T* data() noexcept { return m_items.data(); }
    const T* data() const noexcept { return m_items.data(); }
    iterator begin() noexcept { return m_items.begin(); }
    iterator end() noexcept { return m_items.end(); }
    const_iterator begin() const noexcept { return m_items.begin(); }
    const_iterator end() const noexcept { return m_items.end(); }
    void push_back(const T& value) { m_items.push_back(value); }
    void push_back(T&& value) { m_items.push_back(std::move(value)); }
    template<class... Args>
    T& emplace_back(Args&&... args) { return m_items.emplace_back(std::forward<Args>(args)...); }
    void insert(std::size_t index, const T& value) { m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), value); }
    void erase(std::size_t index) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index)); }
    const std::vector<T>& items() const noexcept { return m_items; }

private:
    static_assert(sizeof(T) % 8 == 0, "positions step in 8-byte words");

    // A position must be an element of this array or its end position.
    std::size_t indexOf(DataArrayIterator position) const
    {
        if (position.address == nullptr && m_items.empty())
            return 0;
        const auto* begin = reinterpret_cast<const char*>(m_items.data());
        const auto* address = static_cast<const char*>(position.address);
        if (!begin || address < begin)
            throw std::out_of_range("DataArray: position outside the array");
        const std::size_t offset = static_cast<std::size_t>(address - begin);
        if (offset % sizeof(T) != 0 || offset / sizeof(T) > m_items.size())
            throw std::out_of_range("DataArray: position outside the array");
        return offset / sizeof(T);
    }

    std::vector<T> m_items;
};

} // namespace Zdk::PaintData
