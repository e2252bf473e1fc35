#pragma once
// Lets objects learn by signal that a lazily created application-wide
// service has been published.
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Zdk {
namespace QtServiceStatusNotifier_details {

class QtServiceStatusNotifier_Impl : public QObject {
    Q_OBJECT

signals:
    void started();
    void stopped();
};

} // namespace QtServiceStatusNotifier_details

// The published instance of the service type T, with its notifier.
template <typename T>
class ServiceStatusHolder {
public:
    using Notifier = QtServiceStatusNotifier_details::QtServiceStatusNotifier_Impl;

    // Stores the instance; every receiver connected to `started` since the
    // last publication is told once, then forgotten.
    static void publish(T* instance)
    {
        std::lock_guard lock(state().mutex);
        state().instance.store(instance);
        state().started.store(true);
        if (Notifier* notifier = state().notifier.get()) {
            emit notifier->started();
            QObject::disconnect(notifier, &Notifier::started, nullptr, nullptr);
        }
    }

    // Drops the instance (the service is gone) and tells the `stopped` receivers.
    static void withdraw()
    {
        std::lock_guard lock(state().mutex);
        state().instance.store(nullptr);
        state().started.store(false);
        if (Notifier* notifier = state().notifier.get())
            emit notifier->stopped();
    }

    static T* instance() { return state().instance.load(); }
    static bool isStarted() { return state().started.load(); }

    // Created on first use, destroyed with the program's static objects.
    static Notifier* notifier()
    {
        std::lock_guard lock(state().mutex);
        if (!state().notifier)
            state().notifier = std::make_unique<Notifier>();
        return state().notifier.get();
    }

    static void setCallable(std::function<void()> callable)
    {
        std::lock_guard lock(state().mutex);
        state().callable = std::move(callable);
    }

    static std::function<void()> callable()
    {
        std::lock_guard lock(state().mutex);
        return state().callable;
    }

private:
    struct State {
        std::recursive_mutex mutex;
        std::atomic<T*> instance{nullptr};
        std::atomic<bool> started{false};
        std::unique_ptr<Notifier> notifier;
        std::function<void()> callable;
    };

    static State& state()
    {
        static State holder;
        return holder;
    }
};

} // namespace Zdk
