#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include <clocale>

namespace {

QSurfaceFormat defaultSurfaceFormat()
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

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(defaultSurfaceFormat());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("atelion"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.0.0"));
    std::setlocale(LC_NUMERIC, "C");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Command line options for atelion"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption testOption(QStringLiteral("test"), QStringLiteral("Start, run the event loop and stop by itself."));
    parser.addOption(testOption);
    parser.addPositionalArgument(QStringLiteral("projectPath"), QStringLiteral("Path of the project to open or create."));
    parser.process(app);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("atelion"));
    window.resize(1280, 800);
    window.show();

    if (parser.isSet(testOption))
        QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    return app.exec();
}
