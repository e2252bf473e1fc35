// Run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1. Settings go to a private
// temporary folder, never to the user's own.
#include "app/GeneralSettings_.h"
#include "app/KxGuiApplication_.h"
#include "app/SettingsManager_.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/Startup.h"
#include "app/seams/LogManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QSurfaceFormat coreFormat()
{
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(4, 5);
    format.setSamples(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    return format;
}

// Waits in the event loop until `signal` of `sender` fires (or 10 s pass).
template <class Sender, class Signal>
void waitFor(Sender* sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The reference: a share context of the shell's format, made current once,
// and an empty main window shown until it is exposed.
void BM_BareQtShareContextAndWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QOpenGLContext context;
        context.setFormat(coreFormat());
        context.setShareContext(QOpenGLContext::globalShareContext());
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) {
            state.SkipWithError("no OpenGL 4.5 core context");
            return;
        }
        context.doneCurrent();
        QMainWindow window;
        window.show();
        QEventLoop loop;
        while (!window.windowHandle()->isExposed())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_BareQtShareContextAndWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// The shell: preferences, the GUI application object with its main window,
// up to the moment it announces that the GUI started.
void BM_ShellStartupToGuiStarted(benchmark::State& state)
{
    for (auto _ : state) {
        ecs::World world;
        Zdk::SingletonScope<Zdk::SettingsManager_> settingsManager;
        Zdk::SingletonScope<Zdk::GeneralSettings_> generalSettings;
        Zdk::SingletonScope<Zdk::ShortcutSettings_> shortcutSettings;
        Zdk::KxGuiApplicationHolder::create(world);
        Zdk::KxGuiApplication_* gui = Zdk::KxGuiApplication_::instance();
        Zdk::SingletonHolder<Zdk::ShortcutSettings_>::instance()->setMainWindow(gui->kxMainWindow());
        waitFor(gui, &Zdk::KxGuiApplication_::guiStarted);
        state.PauseTiming();
        Zdk::KxGuiApplicationHolder::destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShellStartupToGuiStarted)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat::setDefaultFormat(coreFormat());
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("atelion-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("atelion"));
    Zdk::LogManager_ logManager;
    Zdk::registerApplicationResources();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
