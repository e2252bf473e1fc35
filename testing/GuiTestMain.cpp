// GoogleTest main for suites that need a Qt application: widgets, GL contexts
// and queued signals all want one on the main thread.
#include "testing/OffscreenGlContext.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(Zdk::Testing::coreProfileFormat());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("atelion-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("atelion-tests"));
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
