#pragma once

#include "paintdata/DataContentBase.h"

#include <memory>
#include <utility>

namespace Zdk::PaintData {

// The owned-object member: null or one object, deep-copied through clone.
// The untyped base is what reflective code reaches at a member's offset.
class ClonedPointerBase
{
public:
    ClonedPointerBase() noexcept = default;
    explicit ClonedPointerBase(DataContentBase* object) noexcept : m_object(object) {}
    ClonedPointerBase(const ClonedPointerBase& other) : m_object(other.m_object ? other.m_object->clone() : nullptr) {}
    ClonedPointerBase(ClonedPointerBase&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~ClonedPointerBase() { delete m_object; }

    ClonedPointerBase& operator=(const ClonedPointerBase& other)
    {
        assign(other);
        return *this;
    }

    ClonedPointerBase& operator=(ClonedPointerBase&& other) noexcept
    {
        if (this != &other)
            resetBase(other.releaseBase());
        return *this;
    }

    // The clone is taken before the old object goes, so self-assignment ends
    // with a fresh copy and a throwing clone leaves the member unchanged.
    void assign(const ClonedPointerBase& other)
    {
        DataContentBase* copy = other.m_object ? other.m_object->clone() : nullptr;
        delete std::exchange(m_object, copy);
    }

    DataContentBase* getBase() const noexcept { return m_object; }
    void resetBase(DataContentBase* object = nullptr) noexcept { delete std::exchange(m_object, object); }
    [[nodiscard]] DataContentBase* releaseBase() noexcept { return std::exchange(m_object, nullptr); }
    explicit operator bool() const noexcept { return m_object != nullptr; }

protected:
    DataContentBase* m_object = nullptr;
};

template<class T>
class ClonedPointer : public ClonedPointerBase
{
public:
    using element_type = T;

    ClonedPointer() noexcept = default;
    explicit ClonedPointer(T* object) noexcept : ClonedPointerBase(object) {}
    explicit ClonedPointer(std::unique_ptr<T> object) noexcept : ClonedPointerBase(object.release()) {}

    T* get() const noexcept { return static_cast<T*>(m_object); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }

    void reset(T* object = nullptr) noexcept { resetBase(object); }
    void reset(std::unique_ptr<T> object) noexcept { resetBase(object.release()); }
    [[nodiscard]] std::unique_ptr<T> release() noexcept { return std::unique_ptr<T>(static_cast<T*>(releaseBase())); }
};

} // namespace Zdk::PaintData
