#pragma once
// The holder of every application-wide service: one instance per service
// type, created and destroyed by the start-up sequence, reached everywhere
// else through instance().
#include <utility>

namespace Zdk {

// Takes no lock: creation and destruction happen on the GUI thread during
// start-up and shutdown, and the pointer does not change in between.
template <typename T>
struct NoLockPolicy {
    struct Lock {
        Lock() = default;
    };
};

template <typename T, typename LockPolicy = NoLockPolicy<T>>
class SingletonHolder {
public:
    template <typename... Args>
    static void create(Args&&... args)
    {
        [[maybe_unused]] typename LockPolicy::Lock lock;
        if (instance_ == nullptr)
            instance_ = new T(std::forward<Args>(args)...); // a throwing constructor frees the memory and leaves null
    }

    static T* instance() { return instance_; }
    static bool exists() { return instance_ != nullptr; }

    static void destroy()
    {
        [[maybe_unused]] typename LockPolicy::Lock lock;
        T* doomed = instance_;
        instance_ = nullptr;
        delete doomed;
    }

private:
    static inline T* instance_ = nullptr;
};

// Destroys a service once, at the end of the scope that created it or earlier
// when asked, so that an early release and the scope's end never both delete.
template <typename T>
class SingletonScope {
public:
    template <typename... Args>
    explicit SingletonScope(Args&&... args)
    {
        SingletonHolder<T>::create(std::forward<Args>(args)...);
    }
    ~SingletonScope() { release(); }
    SingletonScope(const SingletonScope&) = delete;
    SingletonScope& operator=(const SingletonScope&) = delete;

    void release()
    {
        if (done_)
            return;
        done_ = true;
        SingletonHolder<T>::destroy();
    }
    bool* doneFlag() { return &done_; }
    T* get() const { return SingletonHolder<T>::instance(); }

private:
    bool done_ = false;
};

} // namespace Zdk
