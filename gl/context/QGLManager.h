#pragma once
// The process-wide GL context manager: one off-screen context per registered
// thread, created ahead of time on the registering thread and claimed by the
// thread on its first GL use; an unregistered thread cannot render. It also
// runs GL work on the calling thread or posts it to the GL worker thread.
#include "gl/context/OffscreenContext.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>

namespace Zdk {

class GlContextState;

// What the manager keeps for one thread: its context and the GL base's
// per-context record, created inside that context.
struct ContextEntry {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlContextState> state;
    ~ContextEntry();
};

// Raised for GL work asked of a thread that was never registered.
class UnregisteredGlThread : public std::runtime_error {
public:
    UnregisteredGlThread();
};

class QGLManager_ {
public:
    // Creates the calling (GUI) thread's context, loads the GL entry points
    // and checks that the driver offers GL 3.3 or later.
    QGLManager_();
    ~QGLManager_();
    QGLManager_(const QGLManager_&) = delete;
    QGLManager_& operator=(const QGLManager_&) = delete;

    static QGLManager_* instance();

    void registerThread(QThread* thread, bool isWorker);
    // The calling thread's entry, claimed on first use; null (after the
    // message "Can't render OpenGL from the current thread") when the
    // thread is not registered.
    ContextEntry* currentEntry();
    // Releases the calling thread's entry now rather than at thread end; the
    // GUI thread calls it before Qt tears down.
    void releaseCurrentThread();

    bool isValid(QString* errorText = nullptr) const;
    QThread* workerThread() const;

    // Runs f with the calling thread's context current; throws
    // UnregisteredGlThread for an unregistered thread.
    template <class F>
    auto run(F&& f) -> decltype(f(std::declval<GlContextState&>()))
    {
        ContextEntry* entry = requireEntry();
        ScopedMakeCurrent current(*entry->context);
        return f(*entry->state);
    }

    // Posts f to the GL worker thread. The future fails with the error that
    // stopped the work: no worker thread, an unregistered worker, or what f threw.
    std::future<void> post(std::function<void(GlContextState&)> f);

private:
    ContextEntry* requireEntry();
    std::unique_ptr<ContextEntry> makeEntry();

    bool failed_ = false;
    QString errorText_;
    QHash<QThread*, ContextEntry*> pending_;
    std::set<QThread*> claimed_;
    mutable QMutex mutex_;
    QThread* workerThread_ = nullptr;
};

namespace NYLpp {

// Creates the process's GL manager when there is none.
void ensureGLManager();
bool hasGLManager();
std::shared_ptr<QGLManager_> glManager();
// Drops the process's GL manager (at shutdown, on the GUI thread).
void releaseGLManager();

} // namespace NYLpp

} // namespace Zdk
