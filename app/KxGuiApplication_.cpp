#include "app/KxGuiApplicationImpl.h"

#include "app/CloseListener.h"
#include "app/CustomToolBar.h"
#include "app/DockWidgetsBehavior.h"
#include "app/DockWidgetsQuickButtonsManager.h"
#include "app/ProxyStyle.h"
#include "app/ShortcutSettings_.h"
#include "app/StatusLogger.h"
#include "app/CoreServices.h"
#include "kxapplicationstate/ApplicationSerialQueue.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "app/seams/MessageBox.h"
#include "app/seams/SharedWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoView>
#include <QWheelEvent>

namespace Zdk {

KxGuiApplication_::Impl_::Impl_(KxGuiApplication_* owner_)
    : owner(owner_)
{
    proxyStyle = new ProxyStyle(QApplication::style());
    proxyStyle->setParent(qApp);
}

KxGuiApplication_::Impl_::~Impl_()
{
    delete modeButtons.data();
    quickButtons.reset();
    dockBehavior.reset();
    statusIndicators.clear();
    historyView.reset();
    undoGroup.reset();
    mainWindow.reset();
}

KxGuiApplication_::KxGuiApplication_(ecs::World& world)
    : impl_(new Impl_(this))
{
    qApp->installEventFilter(this);
    if (KxCoreApplication_::instance() == nullptr) {
        new KxCoreApplication_(&world);
        impl_->coreServices = std::make_unique<CoreServices>(*KxCoreApplication_::instance());
    }
    KxCoreApplication_* core = KxCoreApplication_::instance();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(core, &KxCoreApplication_::applicationStarted, this,
            [this] {
                if (!impl_->closing)
                    show();
            },
            Qt::QueuedConnection);
    connect(core, &KxCoreApplication_::applicationAboutToQuit, this, [this] {
        impl_->closing = true;
        impl_->mainWindow->setCloseListener(nullptr);
        if (impl_->mainWindow->close())
            QApplication::closeAllWindows();
    });
    connect(core->serialQueue(), &ApplicationSerialQueue::currentBlockedFeaturesChanged, impl_,
            &Impl_::onBlockedFeaturesChanged);

    impl_->mainWindow = std::make_unique<KxMainWindow>();
    KxMainWindow* window = impl_->mainWindow.get();
    connect(window, &KxMainWindow::uiModeAboutToChange, this, &KxGuiApplication_::uiModeAboutToChange);
    connect(window, &KxMainWindow::uiModeChanged, this, &KxGuiApplication_::uiModeChanged);

    impl_->dockBehavior = std::make_unique<DockWidgetsBehavior>(window);

    auto* statusBar = new QStatusBar;
    window->setStatusBar(statusBar);
    statusBar->addPermanentWidget(new StatusLogger, 0);

    static const struct {
        ApplicationMenu menu;
        const char* objectName;
        const char* title;
    } menus[] = {
        {ApplicationMenu::File, "file", QT_TR_NOOP("File")},
        {ApplicationMenu::Edit, "edit", QT_TR_NOOP("Edit")},
        {ApplicationMenu::Mode, "mode", QT_TR_NOOP("Mode")},
        {ApplicationMenu::Window, "windows", QT_TR_NOOP("Window")},
        {ApplicationMenu::Viewport, "viewport", QT_TR_NOOP("Viewport")},
        {ApplicationMenu::Help, "help", QT_TR_NOOP("Help")},
    };
    for (const auto& entry : menus) {
        QMenu* menu = window->menuBar()->addMenu(tr(entry.title));
        menu->setObjectName(QString::fromLatin1(entry.objectName));
        menu->setToolTipsVisible(true);
        impl_->menus.insert(int(entry.menu), menu);
    }

    impl_->sendToMenu = std::make_unique<QMenu>(tr("Send to"));
    addAction(FILE_BOTTOM, impl_->sendToMenu->menuAction());
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(FILE_BOTTOM, separator);

    impl_->viewsMenu = new AlphabeticallyOrderedMenu(tr("Views"), window);
    impl_->toolBarsMenu = new AlphabeticallyOrderedMenu(tr("Toolbars"), window);
    addAction(WINDOW_TOP, impl_->viewsMenu->menuAction());
    addAction(WINDOW_TOP, impl_->toolBarsMenu->menuAction());

    CustomToolBar* tools = createCustomToolBar(tr("Tools"), QStringLiteral("tools_toolbar"));
    impl_->toolBars.insert(0, tools);
    addToolBar(Qt::LeftToolBarArea, tools, KxMainWindow::EDITION_MODE, 0);
    CustomToolBar* plugins = createCustomToolBar(tr("Plugins"), QStringLiteral("plugin_toolbar"));
    impl_->toolBars.insert(1, plugins);
    addToolBar(Qt::TopToolBarArea, plugins, 7, 0);

    impl_->sendToButton = new QToolButton(plugins);
    impl_->sendToButton->setObjectName(QStringLiteral("send_to_menu"));
    impl_->sendToButton->setPopupMode(QToolButton::InstantPopup);
    impl_->sendToButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    impl_->sendToButtonMenu = new QMenu(impl_->sendToButton);
    impl_->sendToButtonMenu->setToolTipsVisible(true);
    impl_->sendToButton->setMenu(impl_->sendToButtonMenu);
    plugins->addWidget(impl_->sendToButton);

    impl_->hideUIAction = new QAction(tr("Hide UI"), this);
    impl_->hideUIAction->setObjectName(QStringLiteral("HIDE_UI"));
    impl_->hideUIAction->setCheckable(true);
    connect(impl_->hideUIAction, &QAction::triggered, this, &KxGuiApplication_::hideUI);
    addAction(WINDOW_BOTTOM, impl_->hideUIAction);
    if (ShortcutSettings_* shortcuts = ShortcutSettings_::instance())
        shortcuts->registerAction(impl_->hideUIAction, QKeySequence(Qt::Key_Tab), QString(), 0);

    impl_->resetUIAction = new QAction(tr("Reset UI"), this);
    impl_->resetUIAction->setObjectName(QStringLiteral("RESET_UI"));
    connect(impl_->resetUIAction, &QAction::triggered, this, &KxGuiApplication_::resetCurrentUIState);
    addAction(WINDOW_BOTTOM, impl_->resetUIAction);

    impl_->quickButtons = std::make_unique<DockWidgetsQuickButtonsManager>(window);
    if (CustomToolBar* quick = impl_->quickButtons->toolBar())
        addToolBar(Qt::RightToolBarArea, quick, 7, 0);
    connect(window, &KxMainWindow::uiStateAboutToBeSaved, this, [this] { impl_->quickButtons->closePopup(); });

    impl_->undoGroup = std::make_unique<QUndoGroup>();
    impl_->historyView = std::make_unique<QUndoView>(impl_->undoGroup.get());
    impl_->historyView->setObjectName(QStringLiteral("history"));
    impl_->historyView->setWindowTitle(tr("History"));
    impl_->undoAction = impl_->undoGroup->createUndoAction(impl_->historyView.get(), QString());
    impl_->undoAction->setObjectName(QStringLiteral("UNDO"));
    impl_->redoAction = impl_->undoGroup->createRedoAction(impl_->historyView.get(), QString());
    impl_->redoAction->setObjectName(QStringLiteral("REDO"));
    if (ShortcutSettings_* shortcuts = ShortcutSettings_::instance()) {
        shortcuts->registerAction(impl_->undoAction, QKeySequence(QKeySequence::Undo), QString(), 0);
        shortcuts->registerAction(impl_->redoAction, QKeySequence(QKeySequence::Redo), QString(), 0);
    }
    addAction(EDIT_TOP, impl_->undoAction);
    addAction(EDIT_TOP, impl_->redoAction);
    QDockWidget* history = addDockWidget(Qt::RightDockWidgetArea, impl_->historyView.get(),
                                         KxMainWindow::EDITION_MODE | KxMainWindow::BAKING_MODE,
                                         QIcon(QStringLiteral("style:ImagesGUI/dock_history.svg")), 0);
    history->hide();

    impl_->shortcutsBlocker = std::make_unique<KeyboardShortcutsBlocker>();
}

KxGuiApplication_::~KxGuiApplication_()
{
    impl_->shortcutsBlocker.reset();
    // The archives leave the registry before the core application ends it.
    impl_->coreServices.reset();
    delete KxCoreApplication_::instance();
    delete impl_;
}

KxGuiApplication_* KxGuiApplication_::instance()
{
    return KxGuiApplicationHolder::instance();
}

QWidget* KxGuiApplication_::currentMainWidget()
{
    const KxGuiApplication_* gui = instance();
    return gui != nullptr ? gui->mainWidget() : nullptr;
}

QString KxGuiApplication_::applicationDisplayName()
{
    return QStringLiteral("Mattra 3D Tintor");
}

QMainWindow* KxGuiApplication_::mainWindow() const { return impl_->mainWindow.get(); }
KxMainWindow* KxGuiApplication_::kxMainWindow() const { return impl_->mainWindow.get(); }
QWidget* KxGuiApplication_::mainWidget() const { return impl_->mainWindow.get(); }
QProxyStyle* KxGuiApplication_::proxyStyle() const { return impl_->proxyStyle; }
KxGuiApplication_::UIMode KxGuiApplication_::uiMode() const { return impl_->mainWindow->uiMode(); }
void KxGuiApplication_::setCentralWidget(QWidget* widget) { impl_->mainWindow->setCentralWidget(widget); }
void KxGuiApplication_::setCloseListener(CloseListener* listener) { impl_->mainWindow->setCloseListener(listener); }
QMenu* KxGuiApplication_::viewsMenu() const { return impl_->viewsMenu; }
QMenu* KxGuiApplication_::toolBarsMenu() const { return impl_->toolBarsMenu; }
QMenu* KxGuiApplication_::sendToMenu() const { return impl_->sendToMenu.get(); }
QAction* KxGuiApplication_::hideUIAction() const { return impl_->hideUIAction; }
QAction* KxGuiApplication_::resetUIAction() const { return impl_->resetUIAction; }

QMenu* KxGuiApplication_::menu(ApplicationMenu menu) const
{
    return impl_->menus.value(int(menu));
}

void KxGuiApplication_::show()
{
    KxMainWindow* window = impl_->mainWindow.get();
    window->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    window->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    window->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    window->setDockNestingEnabled(true);
    window->restoreWindowGeometry();
    window->loadUIState(KxMainWindow::EDITION_MODE);
    window->show();
    window->loadUIState(KxMainWindow::EDITION_MODE);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    emit guiStarted();
}

void KxGuiApplication_::quit()
{
    if (impl_->mainWindow->close())
        QApplication::closeAllWindows();
}

void KxGuiApplication_::forceQuit()
{
    impl_->mainWindow->forceClose();
    QApplication::closeAllWindows();
}

void KxGuiApplication_::restart()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    if (!impl_->mainWindow->close())
        return;
    QApplication::closeAllWindows();
    // The running executable, not argv[0], which a caller may have set to anything.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

void KxGuiApplication_::resetCurrentUIState()
{
    impl_->mainWindow->restoreDefaultUIState(impl_->mainWindow->uiMode());
    impl_->dockBehavior->notifyVisibleDocks();
    impl_->quickButtons->clearPopupSizes();
}

void KxGuiApplication_::showStatusMessage(const QString& text, int seconds)
{
    impl_->mainWindow->statusBar()->showMessage(text, seconds * 1000);
}

int KxGuiApplication_::addStatusIndicator(const QString& text, bool processEvents)
{
    auto indicator = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(indicator.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel(indicator.get());
    QPixmap pixmap(10, 10);
    pixmap.fill(QColor(48, 178, 156));
    dot->setPixmap(pixmap);
    layout->addWidget(dot);
    layout->addWidget(new QLabel(text, indicator.get()));
    const int id = ++impl_->lastIndicatorId;
    impl_->mainWindow->statusBar()->insertPermanentWidget(1, indicator.get(), 0);
    impl_->statusIndicators.emplace(id, std::move(indicator));
    if (processEvents)
        QCoreApplication::processEvents();
    return id;
}

void KxGuiApplication_::removeStatusIndicator(int id)
{
    impl_->statusIndicators.erase(id);
}

void KxGuiApplication_::Impl_::onBlockedFeaturesChanged(int blocked)
{
    const bool menusEnabled = (blocked & 1) == 0;
    if (QMenu* file = menus.value(int(ApplicationMenu::File)))
        file->setEnabled(menusEnabled);
    if (QMenu* edit = menus.value(int(ApplicationMenu::Edit)))
        edit->setEnabled(menusEnabled);
    if (modeActionGroup)
        modeActionGroup->setEnabled((blocked & 2) == 0);
}

bool KxGuiApplication_::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (qobject_cast<QComboBox*>(watched) != nullptr || qobject_cast<QSpinBox*>(watched) != nullptr
            || qobject_cast<QDoubleSpinBox*>(watched) != nullptr) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool mark = key->modifiers().testFlag(Qt::ShiftModifier);
            if (key->key() == Qt::Key_Left) {
                edit->cursorBackward(mark);
                return true;
            }
            if (key->key() == Qt::Key_Right) {
                edit->cursorForward(mark);
                return true;
            }
        }
        break;
    case QEvent::Show:
        if (auto* menu = qobject_cast<QMenu*>(watched))
            menu->setLayoutDirection(Qt::LeftToRight);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Zdk
