#pragma once
// The library's buffer of plain numeric elements: one aligned block whose
// capacity is a power of two and never below 4 elements. Elements are left
// uninitialised; the parameterizers hand UVs over in these arrays.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace utilities::stdhelpers::memory {

template <typename T, std::size_t Alignment>
class Array {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the array holds plain numeric records");
    static_assert(Alignment >= alignof(T) && (Alignment & (Alignment - 1)) == 0);

public:
    using value_type = T;
    using Release = void (*)(void*);

    // 4 up to 4 elements, else the next power of two (an exact power keeps
    // its value).
    static std::uint64_t capacityFor(std::uint64_t size)
    {
        if (size <= 4)
            return 4;
        std::uint64_t capacity = std::uint64_t(1) << static_cast<unsigned>(std::ceil(std::log2(double(size))));
        // log2 in double can round a value just above a power of two down.
        while (capacity < size)
            capacity <<= 1;
        return capacity;
    }

    Array() : Array(0) {}
    explicit Array(std::uint64_t size) : capacity_(capacityFor(size)), size_(size)
    {
        if (capacity_ > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        std::size_t bytes = static_cast<std::size_t>(capacity_) * sizeof(T);
        bytes = (bytes + Alignment - 1) / Alignment * Alignment;
        data_ = static_cast<T*>(std::aligned_alloc(Alignment, bytes));
        if (!data_)
            throw std::bad_alloc();
        release_ = &std::free;
    }
    Array(Array&& other) noexcept
        : capacity_(other.capacity_), release_(other.release_), data_(other.data_), size_(other.size_)
    {
        other.data_ = nullptr;
        other.release_ = nullptr;
        other.capacity_ = 0;
        other.size_ = 0;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            reset();
            capacity_ = other.capacity_;
            release_ = other.release_;
            data_ = other.data_;
            size_ = other.size_;
            other.data_ = nullptr;
            other.release_ = nullptr;
            other.capacity_ = 0;
            other.size_ = 0;
        }
        return *this;
    }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { reset(); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t capacity() const { return capacity_; }
    T& operator[](std::uint64_t i) { return data_[i]; }
    const T& operator[](std::uint64_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    void reset() noexcept
    {
        if (data_ && release_)
            release_(data_);
        data_ = nullptr;
    }

    std::uint64_t capacity_ = 0;
    Release release_ = nullptr;
    T* data_ = nullptr;
    std::uint64_t size_ = 0;
};

} // namespace utilities::stdhelpers::memory
