#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QString>

#include <memory>

namespace Zdk::Testing {

// A 4.5 core-profile context made current on an off-screen surface for the
// lifetime of the object, the way the render and worker threads get theirs.
class OffscreenGlContext
{
public:
    OffscreenGlContext();
    ~OffscreenGlContext();

    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    bool isValid() const { return valid_; }
    QOpenGLContext& context() { return *context_; }
    QString renderer() const;

private:
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    bool valid_ = false;
};

// The surface format every context of the program asks for.
QSurfaceFormat coreProfileFormat();

} // namespace Zdk::Testing
