// Where GUI subsystems put their actions, menus, toolbars and docks.
#include "app/KxGuiApplicationImpl.h"

#include "app/CustomToolBar.h"
#include "app/DockWidgetsBehavior.h"
#include "app/DockWidgetsQuickButtonsManager.h"
#include "app/seams/LogManager.h"
#include "app/seams/MessageBox.h"
#include "zdkqt/DebugStreams.h"

#include <QDockWidget>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Zdk {

namespace {

QString channel()
{
    return makeLogChannel("Application");
}

struct LocationEntry {
    ApplicationMenu menu;
    int group;
};

const std::map<int, LocationEntry>& locationTable()
{
    static const std::map<int, LocationEntry> table = {
        {FILE_TOP, {ApplicationMenu::File, 1024}},         {FILE_BOTTOM, {ApplicationMenu::File, 2048}},
        {EDIT_TOP, {ApplicationMenu::Edit, 1024}},         {EDIT_BOTTOM, {ApplicationMenu::Edit, 2048}},
        {MODE_TOP, {ApplicationMenu::Mode, 1024}},         {MODE_BOTTOM, {ApplicationMenu::Mode, 2048}},
        {WINDOW_TOP, {ApplicationMenu::Window, 1024}},     {WINDOW_BOTTOM, {ApplicationMenu::Window, 2048}},
        {VIEWPORT_TOP, {ApplicationMenu::Viewport, 1024}}, {VIEWPORT_BOTTOM, {ApplicationMenu::Viewport, 2048}},
        {HELP_TOP, {ApplicationMenu::Help, 1024}},         {HELP_MIDDLE, {ApplicationMenu::Help, 2000}},
        {HELP_BOTTOM, {ApplicationMenu::Help, 2048}},
    };
    return table;
}

int groupOf(const QAction* action)
{
    return action->property("groupLocation").toInt();
}

bool sortsBefore(const QAction* a, const QAction* b)
{
    const uint la = a->property("location").toUInt();
    const uint lb = b->property("location").toUInt();
    if (la != lb)
        return la < lb;
    return a->text().toLower() < b->text().toLower();
}

// The faded look of disabled toolbar entries.
void addOpacityBehavior(QWidget* widget)
{
    if (widget == nullptr || widget->graphicsEffect() != nullptr)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.3);
    effect->setEnabled(!widget->isEnabled());
    widget->setGraphicsEffect(effect);
    struct Behavior : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange) {
                auto* w = static_cast<QWidget*>(watched);
                if (w->graphicsEffect() != nullptr)
                    w->graphicsEffect()->setEnabled(!w->isEnabled());
            }
            return false;
        }
    };
    widget->installEventFilter(new Behavior(widget));
    setStyleProperty(widget, "overrideDisable", true);
}

} // namespace

AlphabeticallyOrderedMenu::AlphabeticallyOrderedMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    QAction* separator = addSeparator();
    separator->setProperty("location", 1u);
}

AlphabeticallyOrderedMenu::~AlphabeticallyOrderedMenu() = default;

void AlphabeticallyOrderedMenu::insertSorted(QAction* action)
{
    if (!action->property("zdkSortedIn").isValid()) {
        action->setProperty("zdkSortedIn", true);
        connect(action, &QAction::changed, this, [this, action] {
            // Only a new text or location moves the entry.
            const QString key = action->text() + QLatin1Char('\n') + action->property("location").toString();
            if (action->property("zdkSortedKey").toString() == key)
                return;
            removeAction(action);
            insertSorted(action);
        });
    }
    action->setProperty("zdkSortedKey", action->text() + QLatin1Char('\n') + action->property("location").toString());
    const QList<QAction*> entries = actions();
    const auto next = std::find_if(entries.begin(), entries.end(),
                                   [action](const QAction* entry) { return sortsBefore(action, entry); });
    if (next == entries.end())
        addAction(action);
    else
        insertAction(*next, action);
}

void KxGuiApplication_::addAction(ActionLocation location, QAction* action)
{
    action->setToolTip(QStringLiteral(""));
    if (location == SEND_TO) {
        impl_->sendToButtonMenu->addAction(action);
        impl_->sendToMenu->addAction(action);
        return;
    }
    const auto found = locationTable().find(location);
    if (found == locationTable().end())
        throw std::out_of_range("unknown action location");
    QMenu* menu = impl_->menus.value(int(found->second.menu));
    const int group = found->second.group;
    action->setProperty("groupLocation", group);
    const QList<QAction*> entries = menu->actions();
    if (entries.isEmpty()) {
        menu->addAction(action);
        return;
    }
    const auto boundary = std::upper_bound(entries.begin(), entries.end(), group,
                                           [](int value, const QAction* entry) { return value < groupOf(entry); });
    const bool groupPresent = std::any_of(entries.begin(), entries.end(),
                                          [group](const QAction* entry) { return groupOf(entry) == group; });
    auto makeSeparator = [menu](int separatorGroup) {
        auto* separator = new QAction(menu);
        separator->setSeparator(true);
        separator->setProperty("groupLocation", separatorGroup);
        return separator;
    };
    if (!groupPresent) {
        if (boundary == entries.end()) {
            menu->addAction(makeSeparator(groupOf(entries.last())));
            menu->addAction(action);
        } else {
            menu->insertAction(*boundary, action);
            menu->insertAction(*boundary, makeSeparator(group));
        }
    } else if (boundary == entries.end()) {
        menu->addAction(action);
    } else {
        menu->insertAction(*(boundary - 1), action);
    }
}

void KxGuiApplication_::addAction(ApplicationMenu menu, QAction* action)
{
    switch (menu) {
    case ApplicationMenu::File: addAction(FILE_TOP, action); break;
    case ApplicationMenu::Edit: addAction(EDIT_TOP, action); break;
    case ApplicationMenu::Mode: addAction(MODE_TOP, action); break;
    case ApplicationMenu::Window: addAction(WINDOW_TOP, action); break;
    case ApplicationMenu::Viewport: addAction(VIEWPORT_TOP, action); break;
    case ApplicationMenu::Help: addAction(HELP_TOP, action); break;
    case ApplicationMenu::SendTo: addAction(SEND_TO, action); break;
    default: addAction(ActionLocation(int(menu)), action); break;
    }
}

QAction* KxGuiApplication_::insertMenu(QMenu* menu)
{
    QMenu* help = impl_->menus.value(int(ApplicationMenu::Help));
    return impl_->mainWindow->menuBar()->insertMenu(help->menuAction(), menu);
}

QDockWidget* KxGuiApplication_::addDockWidget(Qt::DockWidgetArea area, QWidget* content, int modes,
                                              const QIcon& icon, unsigned location)
{
    if (content->windowTitle().isEmpty()) {
        dbgError(channel()).noquote() << "Adding a dock widget without title.";
        content->setWindowTitle(tr("Untitled"));
    }
    if (content->objectName().isEmpty()) {
        dbgError(channel()).noquote() << "Adding a dock widget without object name." << content->windowTitle();
        content->setObjectName(content->windowTitle());
    }
    const QString name = content->objectName();
    QDockWidget* dock = nullptr;
    if (QDockWidget* existing = impl_->docksByName.value(name)) {
        if (existing->widget() == nullptr)
            dock = existing;
        else
            logWarning(channel(), tr("Duplicates found in dock widget object names: `%1`. There will be issues in UI "
                                     "layout save and restore.")
                                      .arg(name));
    }
    if (dock == nullptr) {
        dock = new QDockWidget;
        dock->setProperty("mode", modes);
        dock->setObjectName(name);
        impl_->dockBehavior->addDockWidget(dock);
        if (!icon.isNull())
            impl_->quickButtons->addDock(dock);
        impl_->docksByName.insert(name, dock);
        if (!impl_->mainWindow->restoreDockWidget(dock))
            impl_->mainWindow->addDockWidget(area, dock);
        dock->toggleViewAction()->setProperty("location", location);
        impl_->viewsMenu->insertSorted(dock->toggleViewAction());
    }
    dock->setWidget(content);
    auto updateTitle = [dock](const QString& title) {
        dock->setWindowTitle(QStringLiteral(" %1 ").arg(title));
        dock->toggleViewAction()->setText(title);
    };
    connect(content, &QWidget::windowTitleChanged, dock, updateTitle);
    updateTitle(content->windowTitle());
    dock->setWindowIcon(icon);
    return dock;
}

void KxGuiApplication_::addToolBar(Qt::ToolBarArea area, QToolBar* toolBar, int modes, unsigned location)
{
    if (toolBar->windowTitle().isEmpty()) {
        dbgError(channel()).noquote() << "Adding a toolbar without title.";
        toolBar->setWindowTitle(Impl_::tr("Untitled"));
    }
    if (toolBar->objectName().isEmpty()) {
        dbgError(channel()).noquote() << "Adding a toolbar without object name." << toolBar->windowTitle();
        toolBar->setObjectName(toolBar->windowTitle());
    }
    for (CustomToolBar* other : impl_->mainWindow->findChildren<CustomToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != toolBar && other->objectName() == toolBar->objectName()) {
            logWarning(channel(), Impl_::tr("Duplicates found in toolbar object names: `%1`. There will be issues in "
                                            "UI layout save and restore.")
                                      .arg(toolBar->objectName()));
            break;
        }
    }
    toolBar->setProperty("mode", modes);
    toolBar->toggleViewAction()->setProperty("location", location);
    impl_->toolBarsMenu->insertSorted(toolBar->toggleViewAction());
    impl_->mainWindow->addToolBar(area, toolBar);
    if (auto* custom = qobject_cast<CustomToolBar*>(toolBar))
        connect(custom, &CustomToolBar::toolbarsNeedRefresh, impl_, &Impl_::refreshToolBars);
}

CustomToolBar* KxGuiApplication_::createToolBar(Qt::ToolBarArea area, const QString& title, const QString& objectName,
                                                int modes, unsigned location)
{
    CustomToolBar* toolBar = createCustomToolBar(title, objectName);
    addToolBar(area, toolBar, modes, location);
    return toolBar;
}

void KxGuiApplication_::addToolBarAction(int toolBarKey, QAction* action, const QString& objectName)
{
    QToolBar* toolBar = impl_->toolBars.value(toolBarKey);
    if (toolBar == nullptr)
        throw std::out_of_range("unknown application toolbar");
    toolBar->addAction(action);
    if (QWidget* button = toolBar->widgetForAction(action)) {
        button->setObjectName(objectName);
        addOpacityBehavior(button);
    }
}

void KxGuiApplication_::addToolBarWidget(int toolBarKey, QWidget* widget)
{
    QToolBar* toolBar = impl_->toolBars.value(toolBarKey);
    if (toolBar == nullptr)
        throw std::out_of_range("unknown application toolbar");
    toolBar->addWidget(widget);
    addOpacityBehavior(widget);
}

void KxGuiApplication_::Impl_::refreshToolBars()
{
    const QList<QToolBar*> all = mainWindow->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    std::map<int, int> smallest;
    auto positionOf = [](const QToolBar* toolBar) {
        return toolBar->orientation() == Qt::Vertical ? toolBar->y() : toolBar->x();
    };
    for (QToolBar* toolBar : all) {
        toolBar->setProperty("addPadding", false);
        if (toolBar->isFloating() || !toolBar->isVisible())
            continue;
        const int area = mainWindow->toolBarArea(toolBar);
        const int position = positionOf(toolBar);
        auto found = smallest.find(area);
        if (found == smallest.end() || position < found->second)
            smallest[area] = position;
    }
    for (QToolBar* toolBar : all) {
        if (!toolBar->isFloating() && toolBar->isVisible()
            && positionOf(toolBar) == smallest[mainWindow->toolBarArea(toolBar)])
            toolBar->setProperty("addPadding", true);
        repolishWidget(toolBar);
    }
}

} // namespace Zdk
