#pragma once

#include "paintdata/DataContentBase.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <cstddef>
#include <iterator>
#include <memory>

namespace Zdk::PaintData {

// Elements of owned-object lists are copied through their virtual clone and
// deleted through their virtual destructor.
struct DataCloneAllocator
{
    template<class U>
    static U* allocate_clone(const U& object)
    {
        return static_cast<U*>(object.clone());
    }

    template<class U>
    static void deallocate_clone(const U* object)
    {
        delete object;
    }
};

// The owned-object list member: an ordered sequence of non-null owned objects.
// The untyped base is what reflective code reaches at a member's offset; it
// refuses null elements with boost::bad_pointer and takes ownership of what
// it is given even when it throws.
class DataPointerArrayBase
{
public:
    using Storage = boost::ptr_vector<DataContentBase, DataCloneAllocator>;

    DataPointerArrayBase() = default;
    DataPointerArrayBase(const DataPointerArrayBase& other) { cloneInto(other.m_items, m_items); }
    DataPointerArrayBase(DataPointerArrayBase&& other) noexcept { m_items.swap(other.m_items); }

    // Builds the complete cloned sequence first, so a failing clone leaves the list as it was.
    DataPointerArrayBase& operator=(const DataPointerArrayBase& other)
    {
        Storage copy;
        cloneInto(other.m_items, copy);
        m_items.swap(copy);
        return *this;
    }

    DataPointerArrayBase& operator=(DataPointerArrayBase&& other) noexcept
    {
        if (this != &other) {
            Storage taken;
            taken.swap(other.m_items);
            m_items.swap(taken);
        }
        return *this;
    }

    std::size_t size() const noexcept { return m_items.size(); }
    bool empty() const noexcept { return m_items.empty(); }
    void clear() { m_items.clear(); }
    void reserve(std::size_t count) { m_items.reserve(count); }

    DataContentBase* baseAt(std::size_t index) const { return const_cast<DataContentBase*>(&m_items.at(index)); }

    void pushBackBase(DataContentBase* object) { m_items.push_back(object); }
    void insertBase(std::size_t index, DataContentBase* object)
    {
        if (index > m_items.size()) {
            delete object;
            throw boost::bad_index("'insert()' out of bounds");
        }
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    [[nodiscard]] std::unique_ptr<DataContentBase> replaceBase(std::size_t index, DataContentBase* object)
    {
        return std::unique_ptr<DataContentBase>(m_items.replace(index, object).release());
    }
    [[nodiscard]] std::unique_ptr<DataContentBase> releaseBase(std::size_t index)
    {
        if (index >= m_items.size())
            throw boost::bad_index("'release()' out of bounds");
        return std::unique_ptr<DataContentBase>(m_items.release(m_items.begin() + static_cast<std::ptrdiff_t>(index)).release());
    }
    void erase(std::size_t index)
    {
        if (index >= m_items.size())
            throw boost::bad_index("'erase()' out of bounds");
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    }

    const Storage& storage() const noexcept { return m_items; }

protected:
    // Clones one element at a time into a list that owns each clone at once:
    // the pointer vector's own copy leaks the clones made before one that throws.
    static void cloneInto(const Storage& source, Storage& target)
    {
        target.reserve(source.size());
        for (const DataContentBase& item : source)
            target.push_back(item.clone());
    }

    Storage m_items;
};

template<class T>
class DataPointerArray : public DataPointerArrayBase
{
public:
    using element_type = T;

    template<class Item, class BaseIterator>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator() = default;
        explicit Iterator(BaseIterator it) : m_it(it) {}
        reference operator*() const { return static_cast<reference>(*m_it); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() { ++m_it; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++m_it; return old; }
        Iterator& operator--() { --m_it; return *this; }
        Iterator operator--(int) { Iterator old = *this; --m_it; return old; }
        Iterator& operator+=(difference_type n) { m_it += n; return *this; }
        Iterator& operator-=(difference_type n) { m_it -= n; return *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_it - b.m_it; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_it == b.m_it; }
        friend bool operator<(const Iterator& a, const Iterator& b) { return a.m_it < b.m_it; }

    private:
        BaseIterator m_it{};
    };

    using iterator = Iterator<T, Storage::iterator>;
    using const_iterator = Iterator<const T, Storage::const_iterator>;

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    T& operator[](std::size_t index) { return static_cast<T&>(m_items[index]); }
    const T& operator[](std::size_t index) const { return static_cast<const T&>(m_items[index]); }
    T& at(std::size_t index) { return static_cast<T&>(m_items.at(index)); }
    const T& at(std::size_t index) const { return static_cast<const T&>(m_items.at(index)); }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }

    // Takes ownership; returns the element for further filling.
    T& push_back(T* object)
    {
        pushBackBase(object);
        return static_cast<T&>(m_items.back());
    }
    T& push_back(std::unique_ptr<T> object) { return push_back(object.release()); }
    T& insert(std::size_t index, std::unique_ptr<T> object)
    {
        insertBase(index, object.release());
        return (*this)[index];
    }
    [[nodiscard]] std::unique_ptr<T> release(std::size_t index)
    {
        return std::unique_ptr<T>(static_cast<T*>(releaseBase(index).release()));
    }
};

} // namespace Zdk::PaintData
