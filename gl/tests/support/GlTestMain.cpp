// GoogleTest main of the GL suites: the Qt application on the main thread,
// GLX contexts (the GL loader is built for GLX), 4.5 core debug contexts, and
// the collector of driver error messages switched on before any context.
#include "gl/base/GlDebugOutput.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setOption(QSurfaceFormat::DebugContext);
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    Zdk::setGlDebugOutputEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
