#include "gl/context/OffscreenContext.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSurfaceFormat>
#include <QThread>

#include <vector>

namespace Zdk {

void setDefaultSurfaceFormat()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(0);
    format.setVersion(4, 5);
    format.setStencilBufferSize(0);
    format.setDepthBufferSize(0);
    QSurfaceFormat::setDefaultFormat(format);
}

class OffscreenContext::Impl_ : public QObject {
public:
    ~Impl_() override
    {
        auto* app = QCoreApplication::instance();
        if (app && app->thread() != thread()) {
            if (context) {
                context->moveToThread(app->thread());
                context->deleteLater();
            }
            if (surface)
                surface->deleteLater();
        } else {
            delete surface;
            delete context;
        }
    }

    QOpenGLContext* context = nullptr;
    QOffscreenSurface* surface = nullptr;
    std::vector<std::function<void()>> destroyCallbacks;
};

OffscreenContext::OffscreenContext(bool shareWithGlobal)
    : impl_(new Impl_)
{
    impl_->context = new QOpenGLContext;
    if (shareWithGlobal)
        if (auto* global = QOpenGLContext::globalShareContext())
            impl_->context->setShareContext(global);
    impl_->context->setFormat(QSurfaceFormat::defaultFormat());
    if (impl_->context->create()) {
        impl_->surface = new QOffscreenSurface;
        impl_->surface->setFormat(QSurfaceFormat::defaultFormat());
        impl_->surface->create();
    }
}

OffscreenContext::~OffscreenContext()
{
    auto callbacks = std::move(impl_->destroyCallbacks);
    for (auto& callback : callbacks)
        if (callback)
            callback();
    if (isCurrent())
        doneCurrent();
    // On its own thread (the usual case: a thread releases its own context
    // when it ends, when its event loop no longer runs) the object goes now;
    // elsewhere its thread deletes it.
    if (!QCoreApplication::instance() || impl_->thread() == QThread::currentThread())
        delete impl_;
    else
        impl_->deleteLater();
}

void OffscreenContext::makeCurrent()
{
    if (QOpenGLContext::currentContext() == impl_->context)
        return;
    if (impl_->surface)
        impl_->context->makeCurrent(impl_->surface);
}

void OffscreenContext::doneCurrent()
{
    impl_->context->doneCurrent();
}

bool OffscreenContext::isValid() const
{
    return impl_->context->isValid();
}

bool OffscreenContext::isCurrent() const
{
    return QOpenGLContext::currentContext() == impl_->context;
}

QOpenGLContext* OffscreenContext::context() const
{
    return impl_->context;
}

void OffscreenContext::moveToThread(QThread* thread)
{
    impl_->moveToThread(thread);
    impl_->context->moveToThread(thread);
}

void OffscreenContext::addDestroyCallback(std::function<void()> callback)
{
    impl_->destroyCallbacks.push_back(std::move(callback));
}

ScopedMakeCurrent::ScopedMakeCurrent(OglUtils::OglContext& context)
{
    auto* offscreen = dynamic_cast<OffscreenContext*>(&context);
    if (!offscreen || !offscreen->isCurrent())
        context.makeCurrent();
}

ScopedMakeCurrent::ScopedMakeCurrent(QOpenGLWidget& widget)
{
    if (QOpenGLContext::currentContext() != widget.context())
        widget.makeCurrent();
}

ContextRestorer::ContextRestorer()
    : context_(QOpenGLContext::currentContext())
{
    if (context_)
        surface_ = context_->surface();
}

ContextRestorer::~ContextRestorer()
{
    if (context_)
        context_->makeCurrent(surface_);
    else if (auto* current = QOpenGLContext::currentContext())
        current->doneCurrent();
}

bool hasCurrentContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

void doneCurrentContext()
{
    if (auto* current = QOpenGLContext::currentContext())
        current->doneCurrent();
}

} // namespace Zdk
