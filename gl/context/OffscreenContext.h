#pragma once
// Off-screen GL contexts: one per drawing thread, each sharing objects with
// Qt's global share context, behind a small context interface; and the two
// scope guards that make a context current or restore the previous one.
#include <QObject>

#include <functional>
#include <memory>

class QOpenGLContext;
class QOpenGLWidget;
class QSurface;
class QThread;

namespace Zdk {

// Installs the process-wide default surface format (4.5 core, no depth,
// stencil or multisampling, swap interval 0) and context sharing. Must run
// before the application object exists.
void setDefaultSurfaceFormat();

namespace OglUtils {

class OglContext {
public:
    OglContext() = default;
    OglContext(const OglContext&) = delete;
    OglContext& operator=(const OglContext&) = delete;
    virtual ~OglContext() = default;
    virtual void makeCurrent() = 0;
    virtual void doneCurrent() = 0;
    virtual bool isValid() const = 0;
};

} // namespace OglUtils

class OffscreenContext : public OglUtils::OglContext {
public:
    explicit OffscreenContext(bool shareWithGlobal = true);
    ~OffscreenContext() override;

    void makeCurrent() override;
    void doneCurrent() override;
    bool isValid() const override;
    bool isCurrent() const;
    QOpenGLContext* context() const;
    void moveToThread(QThread* thread);
    // Runs, in insertion order, when the context is destroyed and while it
    // still exists (the thread's GL storage is released this way).
    void addDestroyCallback(std::function<void()> callback);

private:
    class Impl_;
    Impl_* impl_; // deleted later, on the thread that owns it
};

// Makes a context current for a scope and leaves it current afterwards.
class ScopedMakeCurrent {
public:
    explicit ScopedMakeCurrent(OglUtils::OglContext& context);
    explicit ScopedMakeCurrent(QOpenGLWidget& widget);
};

// Restores the context (and surface) that was current when it was made.
class ContextRestorer {
public:
    ContextRestorer();
    ~ContextRestorer();
    ContextRestorer(const ContextRestorer&) = delete;
    ContextRestorer& operator=(const ContextRestorer&) = delete;

private:
    QOpenGLContext* context_;
    QSurface* surface_ = nullptr;
};

bool hasCurrentContext();
void doneCurrentContext();

} // namespace Zdk
