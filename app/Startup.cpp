// The start-up sequence: the only place that decides in which order the
// application-wide services and feature modules are created. Every object it
// creates lives in this function's scope, so the teardown after the event
// loop is the exact reverse of the creation order.
#include "app/Startup.h"

#include "app/CommandLineParser.h"
#include "app/ConfigurationIssuesCheck.h"
#include "app/DebugMenu.h"
#include "app/EditMenu.h"
#include "app/HelpMenu.h"
#include "app/WelcomeScreenPlugin.h"
#include "app/GeneralSettings_.h"
#include "app/InterfaceLanguage.h"
#include "app/KxGuiApplication_.h"
#include "app/LogConsole.h"
#include "app/ManipulatorActions.h"
#include "app/MouseShortcut.h"
#include "app/MattraEcosystem.h"
#include "app/ProjectEventFilter.h"
#include "app/meshimport/MeshImport.h"
#include "app/ProjectManagement.h"
#include "app/PythonJsEvaluator.h"
#include "app/ServicesThreadSync.h"
#include "app/StyleManagement.h"
#include "app/ThumbnailManagement.h"
#include "app/IncompatibleSoftwareCheck.h"
#include "app/QtExecutors.h"
#include "app/RunningThread.h"
#include "app/SettingsManager_.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/StartupReports.h"
#include "app/TemporaryFolderCleanup.h"
#include "app/ZdkApplication.h"
#include "app/ZdkSplashScreen.h"
#include "app/VersionInfo.h"
#include "app/previews/PreviewEngineRegistry.h"
#include "app/previews/StartupPreviewEngines.h"
#include "app/seams/LogManager.h"
#include "app/seams/JsPlugins.h"
#include "app/seams/MessageBox.h"
#include "app/seams/PreviewsManager.h"
#include "ecs/World.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/MemoryBudgets.h"
#include "kxapplicationstate/ProjectEditionState.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "kxapplicationstate/RunTimeInfoReport.h"
#include "kxapplicationstate/SystemInfo.h"
#include "platform/terminal.h"
#include "painteditor/src/editor/PaintEditor.h"
#include "paintdata/resource/ClearResourcesMetadata.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/brushes/GnwResource.h"
#include "resources/image/ImageLoader.h"
#include "resources/scene/ResourceScene.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/Rgb.h"
#include "zdkqt/SingleInstance.h"
#include "zdkqt/TempDirManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTextStream>
#include <QTimer>

#include <clocale>
#include <filesystem>
#include <memory>
#include <optional>

static void initialiseShellResources()
{
    Q_INIT_RESOURCE(app);
}

namespace Zdk {

namespace {

void setDefaultSurfaceFormat()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(0);
    format.setVersion(4, 5);
    format.setStencilBufferSize(0);
    format.setDepthBufferSize(0);
    QSurfaceFormat::setDefaultFormat(format);
}

void registerIntegerAliases()
{
    auto alias = [](const char* name, int type) {
        QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType(name), type);
    };
    alias("ZDKInt8", QMetaType::SChar);
    alias("ZDKUInt8", QMetaType::UChar);
    alias("ZDKInt16", QMetaType::Short);
    alias("ZDKUInt16", QMetaType::UShort);
    alias("ZDKInt32", QMetaType::Int);
    alias("ZDKUInt32", QMetaType::UInt);
    alias("ZDKInt64", QMetaType::LongLong);
    alias("ZDKUInt64", QMetaType::ULongLong);
}

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("atelion"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("corvane.example"));
}

} // namespace

void registerApplicationResources()
{
    initialiseShellResources();
    QDir::setSearchPaths(QStringLiteral("style"),
                         {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/")
                              + QCoreApplication::organizationName() + QLatin1Char('/')
                              + QCoreApplication::applicationName() + QStringLiteral("/style"),
                          QCoreApplication::applicationDirPath() + QStringLiteral("/resources/style"),
                          QStringLiteral(":/")});
}

int runAtelion(int argc, char** argv)
{
    OsSpecificCheck osSpecificCheck;
    if (!osSpecificCheck.checkIncompatibleSoftware())
        return 8000;
    // The path library's character-conversion locale is made on this thread
    // before any other thread needs it.
    (void)std::filesystem::path(".");

    // From a terminal, help, version and command-line errors are answered on
    // the standard streams, before any window system is needed; a start
    // without a terminal gets the message boxes further down.
    if (Platform::hasTerminal()) {
        std::optional<int> code;
        {
            QCoreApplication core(argc, argv);
            setApplicationNames();
            QTextStream out(stdout);
            QTextStream err(stderr);
            code = answerCommandLineOnTerminal(QCoreApplication::arguments(), out, err);
        }
        if (code)
            return *code;
    }

    setDefaultSurfaceFormat();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    ZdkApplication application(argc, argv);
    setApplicationNames();
    // Files the system asks to open may arrive from here on; they wait for the project commands.
    ProjectEventFilter projectEventFilter;
    LogManager_ logManager;

    std::setlocale(LC_NUMERIC, "C");
    registerApplicationResources();
    const QIcon applicationIcon(QStringLiteral("style:kxpaint/icons/tintor.svg"));
    setApplicationIcon(applicationIcon);
    QApplication::setWindowIcon(applicationIcon);

    CommandLineParser parser;
    if (!runCommandLineParser(parser, QCoreApplication::arguments()))
        return parser.exitCode();

    StyleManagement styleManagement;

    auto splash = std::make_unique<ZdkSplashScreen>();
    splash->show();
    QCoreApplication::processEvents();

    if (isSingleInstance())
        removeOwnedEntriesWithPrefix(QDir::temp(), QCoreApplication::applicationName());

    registerIntegerAliases();
    registerMouseShortcutMetaType();
    setClearResourcesMetadataRequested(parser.isClearResourcesMetadata());
    if (parser.isTestDependencies())
        return 0;

    TempDirManager_ tempDirManager(&isSingleInstance);
    QSettings().setValue(QStringLiteral("resource_import/files_location_default"),
                         QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    ecs::World world;

    registerRgbMetaType();
    SingletonScope<SettingsManager_> settingsManager;
    SingletonScope<GeneralSettings_> generalSettings;
    SingletonScope<ShortcutSettings_> shortcutSettings;
    SettingsManager_* preferences = settingsManager.get();
    // This build has neither the OptiX nor the DirectX Raytracing back end:
    // no check is installed, and the page says so instead of blaming the hardware.
    generalSettings.get()->setGpuRayTracingAvailabilityChecks({}, {});
    QString language;
    {
        std::unique_ptr<QSettings> group(preferences->settingsFor(generalSettings.get()));
        language = installTranslations(GeneralSettings_::interfaceLanguage(*group));
    }
    preferences->addSettings(generalSettings.get());
    preferences->addSettings(shortcutSettings.get());

    // Images produced by code (brush tips) are addressed like files from here on.
    ImageLoaderRegistry imageLoaders;
    KxGuiApplicationHolder::create(world);
    struct GuiScope {
        ~GuiScope() { KxGuiApplicationHolder::destroy(); }
    } guiScope;
    KxGuiApplication_* gui = KxGuiApplication_::instance();
    KxCoreApplication_* core = KxCoreApplication_::instance();
    KxMainWindow* mainWindow = gui->kxMainWindow();
    // Before a project can be locked, the background services finish their queued work.
    ServicesThreadSync servicesThreadSync;
    {
        QString title = QStringLiteral("atelion");
        const QString suffix = applicationVersionInfo().preRelease;
        if (!suffix.isEmpty())
            title += QStringLiteral(" (%1)").arg(suffix);
        mainWindow->setApplicationTitle(title);
    }
    ShortcutSettings_* shortcuts = SingletonHolder<ShortcutSettings_>::instance();
    shortcuts->setMainWindow(mainWindow);
    // Looked up at each call: the application state may outlive the GUI application.
    KxAppState_::instance()->setUndoStackProvider([](const Object& object) -> QUndoStack* {
        const KxGuiApplication_* application = KxGuiApplication_::instance();
        return application != nullptr ? application->undoStackFor(object) : nullptr;
    });

    QPointer<ZdkSplashScreen> splashGuard = splash.get();
    QObject::connect(core, &KxCoreApplication_::mainLoopStarted, [&splash] {
        QTimer::singleShot(1000, [&splash] {
            if (splash) {
                splash->close();
                splash.reset();
            }
        });
    });
    QObject::connect(SingletonHolder<SettingsManager_>::instance(), &SettingsManager_::requestApplicationRestart, gui,
                     &KxGuiApplication_::restart);
    // Qt's default output still receives these: the log handler comes later.
    for (const QByteArray& message : osSpecificCheck.messages())
        dbgWarning(QStringLiteral("OsSpecificCheck")).noquote() << QString::fromUtf8(message);
    checkProcessorFirmware();

    QObject::connect(core, &KxCoreApplication_::applicationStarted, shortcuts, &ShortcutSettings_::onApplicationStarted);

    LogManager_::installMessageHandler();
    dbgInfo(QStringLiteral("Main")).noquote()
        << QStringLiteral("%1 launched with the following command line arguments: ").arg(QStringLiteral("Mattra 3D Tintor"))
        << commandLineText(argc, argv);
    logSoftwareInfo();
    logSystemInfo();
    const SystemInfo memory = systemMemoryInfo();
    if (const QString warning = pagingFileWarning(memory.swap, memory.swapText); !warning.isEmpty())
        logWarning(QStringLiteral("Main"), warning);
    // Stands in for the renderer's GL initialisation, which reports the same.
    reportGraphicsFromOffscreenContext();

    ConfigurationIssuesCheck configurationIssuesCheck(!parser.isRemoteScriptingEnabled());
    QObject::connect(core, &KxCoreApplication_::mainLoopStarted, &configurationIssuesCheck,
                     &ConfigurationIssuesCheck::checkConfigurationIssues);

    generalSettings.get()->updateSvtHardwareAccelerationOption();

    RunningThread loadingThread("Loading Thread");
    // The loader and the memory manager run there; they come back before the thread ends.
    ResourcesManager_::instance().moveWorkersTo(&loadingThread);
    ResourcesManager_::instance().setUpMemoryManager(resourceMemoryBudget(systemMemoryBudget()), &loadingThread);
    struct LoadingThreadScope {
        ~LoadingThreadScope() { ResourcesManager_::instance().moveWorkersTo(QThread::currentThread()); }
    } loadingThreadScope;
    initializeBrushMaker();
    struct BrushMakerScope {
        ~BrushMakerScope() { releaseBrushMaker(); }
    } brushMakerScope;
    RunningThread renderThread("GPU Render Thread");
    core->setRenderThread(&renderThread);
    RunningThread previewThread("Preview Thread");
    previewThread.setPriority(QThread::LowestPriority);
    PreviewsManager_ previewsManager;
    ThumbnailManagement thumbnailManagement(&previewsManager);
    RunningThread workerThread("GPU Worker Thread");
    RunningThread crawlingThread("Resources crawling");
    crawlingThread.setPriority(QThread::LowestPriority);
    // Emptied again before the threads above are stopped.
    ExecutorsScope executors(QThread::currentThread(), &workerThread);

    // The viewport editors connect to these as they are created.
    createManipulatorActions(*shortcuts, mainWindow);
    // The previews subsystem supplies the engine makers and resource classes;
    // until it does, no preview engine is registered.
    Previews::PreviewEngineRegistry previewEngines;
    Previews::registerStartupPreviewEngines(previewEngines, {}, {});

    if (parser.isLocalPreviewCacheDisabled())
        generalSettings.get()->disablePreviewsCacheOptions();

    ProjectManagement projectManagement(parser.useDefaultProject(), parser.isDebug());
    projectManagement.setCommandLineSettings(parser.projectCreationSettings());
    projectManagement.setCommandLineProjectUrl(parser.projectPath());

    LogConsole logConsole;
    QObject::connect(core, &KxCoreApplication_::projectAboutToClose, &logConsole, &LogConsole::onProjectAboutToClose);

    // No project management exists yet to open the samples.
    WelcomeScreenPlugin welcomeScreen(nullptr, !parser.isRemoteScriptingEnabled());
    QObject::connect(
        core, &KxCoreApplication_::applicationStarted, &welcomeScreen,
        [language, &welcomeScreen] { runWelcomeScreenStartup(language, &welcomeScreen); }, Qt::QueuedConnection);
    HelpMenu helpMenu(&welcomeScreen, language);
    MeshImport meshImport(&world);
    projectEventFilter.setTargets(&meshImport, &projectManagement);
    // After the mesh import, so that a project's scene is set up before its paint document is made.
    PaintEditor::UndoStacks undoStacks;
    undoStacks.registerStack = [gui](QUndoStack* stack, DataContext* context, const QString& name, int modes,
                                     std::function<bool(const Object&)> accept) {
        gui->registerUndoStack(stack, context, name, modes, std::move(accept));
    };
    undoStacks.unregisterStack = [gui](QUndoStack* stack) { gui->unregisterUndoStack(stack); };
    PaintEditor paintEditor(&world, mainWindow, std::move(undoStacks));
    QObject::connect(&meshImport, &MeshImport::sceneLoaded, &paintEditor, &PaintEditor::onSceneLoaded);
    QObject::connect(gui, &KxGuiApplication_::uiModeChanged, &paintEditor,
                     [&paintEditor](KxMainWindow::UIMode mode) { paintEditor.onUiModeChanged(int(mode)); });
    EditMenu editMenu;
    MattraEcosystem mattraEcosystem;
    if (parser.isStyleTools())
        styleManagement.createStyleMenu();
    // The Python API runs JavaScript through it while it lives; without Python
    // no QML engine is started for it.
    std::optional<Plugins> jsPlugins;
    std::unique_ptr<PythonJsEvaluator> jsEvaluator;
    if (isRunTimeFeatureEnabled(Python))
        jsEvaluator = std::make_unique<PythonJsEvaluator>(jsPlugins.emplace());
    std::unique_ptr<DebugMenu> debugMenu;
    if (parser.isDebug())
        debugMenu = std::make_unique<DebugMenu>();

    if (parser.isTest())
        QTimer::singleShot(10000, core, &KxCoreApplication_::requestApplicationStop);

    SingletonHolder<SettingsManager_>::instance()->applyAll();

    // Last of the listeners, so that it sees every event after the features did.
    ProjectEditionStateListener editionStateListener(world);
    const int result = QApplication::exec();
    splashGuard.clear();
    return result;
}

} // namespace Zdk
