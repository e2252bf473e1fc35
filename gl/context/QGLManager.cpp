#include "gl/context/QGLManager.h"

#include "gl/base/GlBootstrap.h"
#include "gl/base/GlContextState.h"
#include "gl/base/GlDebugOutput.h"
#include "zdkqt/Logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <mutex>

namespace Zdk {

namespace {

// The calling thread's claimed entry; released when the thread ends.
struct ThreadSlot {
    std::unique_ptr<ContextEntry> entry;
    ~ThreadSlot() { entry.reset(); }
};

thread_local ThreadSlot t_slot;

QGLManager_* g_instance = nullptr;

void logUnregistered()
{
    glLogger().error("OpenGL Helpers") << "Can't render OpenGL from the current thread";
}

} // namespace

ContextEntry::~ContextEntry()
{
    if (!context)
        return;
    context->makeCurrent();
    state.reset();
    context.reset(); // runs the destroy callbacks first
}

UnregisteredGlThread::UnregisteredGlThread()
    : std::runtime_error("Can't render OpenGL from the current thread")
{
}

QGLManager_::QGLManager_()
{
    g_instance = this;
    registerThread(QThread::currentThread(), false);
    ContextEntry* entry = currentEntry();
    if (!entry || !entry->context->isValid()) {
        failed_ = true;
        errorText_ = QCoreApplication::translate("OpenGlManager", "Unable to create an OpenGL context.");
        return;
    }
    if (!initGlew()) {
        failed_ = true;
        errorText_ = QCoreApplication::translate("OpenGlManager", "Unable to load the OpenGL functions.");
        return;
    }
    if (NYLpp::glVersion() < 330) {
        failed_ = true;
        errorText_ = QCoreApplication::translate("OpenGlManager", "OpenGL 3.3 or later is required.");
    }
}

QGLManager_::~QGLManager_()
{
    releaseCurrentThread();
    QMutexLocker lock(&mutex_);
    for (ContextEntry* entry : std::as_const(pending_))
        delete entry;
    pending_.clear();
    if (g_instance == this)
        g_instance = nullptr;
}

QGLManager_* QGLManager_::instance()
{
    return g_instance;
}

std::unique_ptr<ContextEntry> QGLManager_::makeEntry()
{
    auto entry = std::make_unique<ContextEntry>();
    entry->context = std::make_unique<OffscreenContext>(true);
    if (entry->context->isValid()) {
        ContextRestorer restore;
        entry->context->makeCurrent();
        // The first context of the process loads the entry points here.
        if (initGlew()) {
            attachGlDebugOutput();
            entry->state = std::make_unique<GlContextState>();
        }
    }
    return entry;
}

void QGLManager_::registerThread(QThread* thread, bool isWorker)
{
    QMutexLocker lock(&mutex_);
    // A thread that is pending or already holds its context gets no second
    // one: the second would never be claimed.
    if (thread && !pending_.contains(thread) && !claimed_.contains(thread)) {
        auto entry = makeEntry();
        entry->context->moveToThread(thread);
        pending_.insert(thread, entry.release());
    }
    if (isWorker)
        workerThread_ = thread;
}

ContextEntry* QGLManager_::currentEntry()
{
    if (t_slot.entry)
        return t_slot.entry.get();
    QThread* thread = QThread::currentThread();
    QMutexLocker lock(&mutex_);
    ContextEntry* entry = pending_.take(thread);
    if (!entry) {
        logUnregistered();
        return nullptr;
    }
    claimed_.insert(thread);
    t_slot.entry.reset(entry);
    // Release the context on the thread itself as it finishes, while Qt's
    // per-thread data still exists and before anyone waiting for the thread
    // goes on; the claim is forgotten so the QThread may be registered again.
    QObject::connect(thread, &QThread::finished, thread, [] {
        if (g_instance)
            g_instance->releaseCurrentThread();
    }, Qt::DirectConnection);
    return entry;
}

void QGLManager_::releaseCurrentThread()
{
    if (!t_slot.entry)
        return;
    t_slot.entry.reset();
    QMutexLocker lock(&mutex_);
    claimed_.erase(QThread::currentThread());
}

ContextEntry* QGLManager_::requireEntry()
{
    ContextEntry* entry = currentEntry();
    if (!entry || !entry->state)
        throw UnregisteredGlThread();
    return entry;
}

bool QGLManager_::isValid(QString* errorText) const
{
    if (errorText)
        *errorText = errorText_;
    return !failed_;
}

QThread* QGLManager_::workerThread() const
{
    QMutexLocker lock(&mutex_);
    return workerThread_;
}

std::future<void> QGLManager_::post(std::function<void(GlContextState&)> f)
{
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> future = promise->get_future();
    QThread* worker = workerThread();
    if (!worker || !worker->isRunning()) {
        promise->set_exception(std::make_exception_ptr(std::runtime_error("no GL worker thread is running")));
        return future;
    }
    auto* receiver = new QObject;
    receiver->moveToThread(worker);
    QMetaObject::invokeMethod(
        receiver,
        [this, receiver, promise, f = std::move(f)] {
            try {
                run(f);
                promise->set_value();
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
            receiver->deleteLater();
        },
        Qt::QueuedConnection);
    return future;
}

namespace NYLpp {

namespace {

std::shared_ptr<QGLManager_>& managerSlot()
{
    static std::shared_ptr<QGLManager_> slot;
    return slot;
}

} // namespace

void ensureGLManager()
{
    if (!managerSlot())
        managerSlot() = std::make_shared<QGLManager_>();
}

bool hasGLManager()
{
    return managerSlot() != nullptr;
}

std::shared_ptr<QGLManager_> glManager()
{
    return managerSlot();
}

void releaseGLManager()
{
    managerSlot().reset();
}

} // namespace NYLpp

} // namespace Zdk
