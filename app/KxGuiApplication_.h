#pragma once
// The hub of the graphical shell: owns the main window and gives every GUI
// subsystem one place to put actions, menus, toolbars and docks, register
// undo stacks and follow the UI mode.
#include "app/ActionLocation.h"
#include "app/KxMainWindow.h"
#include "app/SingletonHolder.h"
#include "ecs/World.h"

#include <QIcon>
#include <QObject>

#include <functional>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QProxyStyle;
class QToolBar;
class QUndoStack;

namespace Zdk {

class CloseListener;
class CustomToolBar;
class DataContext;
class Object;
class Struct;

class KxGuiApplication_ : public QObject {
    Q_OBJECT
public:
    using UIMode = KxMainWindow::UIMode;
    using UIModes = KxMainWindow::UIModes;
    using AcceptFunction = std::function<bool(const Object&)>;

    explicit KxGuiApplication_(ecs::World& world);
    ~KxGuiApplication_() override;

    static KxGuiApplication_* instance();
    // The running application's main widget, the parent of its dialogs; null without one.
    static QWidget* currentMainWidget();
    static QString applicationDisplayName();

    QMainWindow* mainWindow() const;
    KxMainWindow* kxMainWindow() const;
    QWidget* mainWidget() const;
    QProxyStyle* proxyStyle() const;
    UIMode uiMode() const;
    void setCentralWidget(QWidget* widget);
    void setCloseListener(CloseListener* listener);

    void showStatusMessage(const QString& text, int seconds);
    int addStatusIndicator(const QString& text, bool processEvents);
    void removeStatusIndicator(int id);

    // Placing actions, menus, toolbars and docks.
    void addAction(ActionLocation location, QAction* action);
    void addAction(ApplicationMenu menu, QAction* action);
    QAction* insertMenu(QMenu* menu);
    QMenu* menu(ApplicationMenu menu) const;
    QDockWidget* addDockWidget(Qt::DockWidgetArea area, QWidget* content, int modes, const QIcon& icon,
                               unsigned location);
    void addToolBar(Qt::ToolBarArea area, QToolBar* toolBar, int modes, unsigned location);
    CustomToolBar* createToolBar(Qt::ToolBarArea area, const QString& title, const QString& objectName, int modes,
                                 unsigned location);
    void addToolBarAction(int toolBarKey, QAction* action, const QString& objectName);
    void addToolBarWidget(int toolBarKey, QWidget* widget);
    QMenu* viewsMenu() const;
    QMenu* toolBarsMenu() const;
    QMenu* sendToMenu() const;

    // UI modes and undo stacks.
    QAction* modeAction(UIMode mode);
    QWidget* modeButtonsWidget();
    void setAvailableUIModes(UIModes modes);
    void setUIModeToolTip(UIMode mode, const QString& toolTip);
    void registerUndoStack(QUndoStack* stack, DataContext* context, const QString& name, int modes,
                           AcceptFunction accept);
    void unregisterUndoStack(QUndoStack* stack);
    QUndoStack* undoStackFor(const Object& object) const;
    QUndoStack* undoStackFor(const Struct& structure) const;
    QUndoStack* undoStackFor(DataContext* context) const;
    QUndoStack* activeUndoStack() const;
    QAction* hideUIAction() const;
    QAction* resetUIAction() const;

public slots:
    void quit();
    void forceQuit();
    void restart();
    void hideUI(bool checked);
    void switchToUIMode(Zdk::KxMainWindow::UIMode mode);

private slots:
    void show();
    void resetCurrentUIState();

signals:
    void uiModeAboutToChange(Zdk::KxMainWindow::UIMode upcomingMode, Zdk::KxMainWindow::UIMode currentMode);
    void uiModeChanged(Zdk::KxMainWindow::UIMode newMode, Zdk::KxMainWindow::UIMode oldMode);
    void guiStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class KxGuiApplicationTestAccess;
    class Impl_;
    Impl_* impl_;
};

using KxGuiApplicationHolder = SingletonHolder<KxGuiApplication_, NoLockPolicy<KxGuiApplication_>>;

} // namespace Zdk
