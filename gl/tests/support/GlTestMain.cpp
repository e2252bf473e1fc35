// GoogleTest main of the GL suites: the Qt application on the main thread,
// GLX contexts (the GL loader is built for GLX), 4.5 core debug contexts, the
// collector of driver error messages switched on before any context, and the
// GL manager with the storage registry, released before Qt goes.
#include "gl/base/GlDebugOutput.h"
#include "gl/context/DeviceCapabilities.h"
#include "gl/context/QGLManager.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
    Zdk::setDefaultSurfaceFormat();
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setOption(QSurfaceFormat::DebugContext);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("atelion-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("atelion-gl-tests"));
    std::setlocale(LC_NUMERIC, "C");
    Zdk::setGlDebugOutputEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<Zdk::NYLpp::StorageRegistry> registry;
    Zdk::NYLpp::createStorageRegistry(registry, Zdk::NYLpp::createDeviceCapabilities());
    const int result = RUN_ALL_TESTS();
    Zdk::NYLpp::destroyStorageRegistry(registry);
    Zdk::NYLpp::releaseGLManager();
    return result;
}
