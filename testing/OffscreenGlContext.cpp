#include "testing/OffscreenGlContext.h"

#include <QOpenGLFunctions>

namespace Zdk::Testing {

QSurfaceFormat coreProfileFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    format.setSwapInterval(0);
    return format;
}

OffscreenGlContext::OffscreenGlContext()
    : surface_(std::make_unique<QOffscreenSurface>())
    , context_(std::make_unique<QOpenGLContext>())
{
    surface_->setFormat(coreProfileFormat());
    surface_->create();
    context_->setFormat(coreProfileFormat());
    valid_ = surface_->isValid() && context_->create() && context_->makeCurrent(surface_.get());
}

OffscreenGlContext::~OffscreenGlContext()
{
    if (valid_)
        context_->doneCurrent();
}

QString OffscreenGlContext::renderer() const
{
    if (!valid_)
        return {};
    auto* gl = context_->functions();
    return QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)));
}

} // namespace Zdk::Testing
