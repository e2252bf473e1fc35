#pragma once
// The private part of KxGuiApplication_, shared by its source files.
#include "app/KxGuiApplication_.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QDockWidget;
class QToolBar;
class QToolButton;
class QUndoGroup;
class QUndoView;

namespace Zdk {

class CoreServices;
class DockWidgetsBehavior;
class DockWidgetsQuickButtonsManager;
class KeyboardShortcutsBlocker;
class ProxyStyle;

// A menu whose entries are kept sorted by "location", then by lower-case text.
class AlphabeticallyOrderedMenu : public QMenu {
    Q_OBJECT
public:
    AlphabeticallyOrderedMenu(const QString& title, QWidget* parent);
    ~AlphabeticallyOrderedMenu() override;
    void insertSorted(QAction* action);
};

struct UndoRegistration {
    QUndoStack* stack;
    DataContext* context;
    QString name;
    int modes;
    KxGuiApplication_::AcceptFunction accept;
};

class KxGuiApplication_::Impl_ : public QObject {
    Q_OBJECT
public:
    explicit Impl_(KxGuiApplication_* owner);
    ~Impl_() override;

    void onBlockedFeaturesChanged(int blocked);
    void refreshToolBars();
    void buildModeActions();
    void applyModeToolTip(QAction* action);
    void activateUndoStackOf(int mode);
    QMenu* menuFor(ActionLocation location, int& group) const;

    KxGuiApplication_* owner = nullptr;
    std::unique_ptr<CoreServices> coreServices;
    std::unique_ptr<KxMainWindow> mainWindow;
    ProxyStyle* proxyStyle = nullptr;
    QMap<int, QMenu*> menus;
    QMap<int, QToolBar*> toolBars;
    std::map<int, std::unique_ptr<QWidget>> statusIndicators;
    int lastIndicatorId = 0;
    std::unique_ptr<QUndoGroup> undoGroup;
    std::unique_ptr<QUndoView> historyView;
    std::vector<UndoRegistration> undoRegistrations;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QMap<QString, QPointer<QDockWidget>> docksByName;
    AlphabeticallyOrderedMenu* viewsMenu = nullptr;
    AlphabeticallyOrderedMenu* toolBarsMenu = nullptr;
    QAction* hideUIAction = nullptr;
    QAction* resetUIAction = nullptr;
    QToolButton* sendToButton = nullptr;
    QMenu* sendToButtonMenu = nullptr;
    std::unique_ptr<QMenu> sendToMenu;
    bool closing = false;
    std::unique_ptr<DockWidgetsBehavior> dockBehavior;
    std::unique_ptr<DockWidgetsQuickButtonsManager> quickButtons;
    QMap<int, QAction*> modeActions;
    QPointer<QActionGroup> modeActionGroup;
    QPointer<QWidget> modeButtons; // may be re-parented into a toolbar; deleted first when still alive
    std::unique_ptr<KeyboardShortcutsBlocker> shortcutsBlocker;
};

} // namespace Zdk
