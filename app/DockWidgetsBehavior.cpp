#include "app/DockWidgetsBehavior.h"

#include "app/seams/MessageBox.h"
#include "app/seams/SharedWidgets.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <QtWidgets/private/qtabbar_p.h>

namespace Zdk {

namespace {

class DockTitleBar : public Style::StylableWidget {
    Q_OBJECT
public:
    DockTitleBar(QDockWidget* dock, QMainWindow* mainWindow)
        : Style::StylableWidget(dock)
        , mainWindow_(mainWindow)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        label_ = new QLabel(dock->windowTitle().trimmed(), this);
        layout->addWidget(label_);
        layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));

        undockButton_ = new QToolButton(this);
        undockButton_->setObjectName(QStringLiteral("undockButton"));
        auto* undock = new QAction(QIcon(QStringLiteral("style:ImagesGUI/undock.svg")), QString(), undockButton_);
        undock->setToolTip(tr("Undock"));
        connect(undock, &QAction::triggered, dock, [dock] { dock->setFloating(!dock->isFloating()); });
        undockButton_->setDefaultAction(undock);
        layout->addWidget(undockButton_);

        closeButton_ = new QToolButton(this);
        closeButton_->setObjectName(QStringLiteral("closeButton"));
        auto* close = new QAction(QIcon(QStringLiteral("style:ImagesGUI/close_icon.svg")), QString(), closeButton_);
        close->setToolTip(tr("Close"));
        connect(close, &QAction::triggered, dock, &QWidget::close);
        closeButton_->setDefaultAction(close);
        layout->addWidget(closeButton_);

        connect(dock, &QDockWidget::windowTitleChanged, this, &DockTitleBar::setTitle);
        connect(dock, &QDockWidget::topLevelChanged, this, &DockTitleBar::updateState);
        connect(dock, &QDockWidget::visibilityChanged, this, &DockTitleBar::updateState);
    }

public slots:
    void setTitle(const QString& title) { label_->setText(title.trimmed()); }

    void updateState()
    {
        auto* dock = static_cast<QDockWidget*>(parentWidget());
        setStyleProperty(undockButton_, "floating", dock->isFloating());
        bool hasTabbedSibling = false;
        // Asking Qt for the tab group of a dock that its layout no longer holds
        // (while the window closes or is torn down) crashes inside Qt.
        if (mainWindow_ && !dock->isFloating() && dock->parentWidget() == mainWindow_ && mainWindow_->isVisible()
            && mainWindow_->dockWidgetArea(dock) != Qt::NoDockWidgetArea) {
            for (QDockWidget* sibling : mainWindow_->tabifiedDockWidgets(dock)) {
                if (sibling->isHidden() || sibling->isFloating())
                    continue;
                hasTabbedSibling = true;
                if (dock->visibleRegion().isEmpty() && !sibling->visibleRegion().isEmpty())
                    emit sibling->visibilityChanged(true);
            }
        }
        const bool shown = dock->isFloating() || !hasTabbedSibling;
        label_->setVisible(shown);
        undockButton_->setVisible(shown);
        closeButton_->setVisible(shown);
        layout()->setContentsMargins(shown ? 2 : 0, shown ? 2 : 0, shown ? 2 : 0, shown ? 2 : 0);
        setStyleProperty(this, "hideBackground", !shown);
    }

private:
    QLabel* label_;
    QToolButton* undockButton_;
    QToolButton* closeButton_;
    QPointer<QMainWindow> mainWindow_;
};

// Set by a double click on any dock tab bar, cleared by the next press or release.
bool doubleClickSeen = false;

} // namespace

class DockWidgetsBehavior::Impl_ : public QObject {
public:
    explicit Impl_(QMainWindow* mainWindow)
        : mainWindow_(mainWindow)
    {
    }

    // Tab data holds the dock's address; only docks handed to us are trusted,
    // so a stale or foreign value never becomes a pointer we dereference.
    QDockWidget* dockForTab(QTabBar* tabBar, int index) const
    {
        bool ok = false;
        const quintptr address = tabBar->tabData(index).toULongLong(&ok);
        if (!ok)
            return nullptr;
        for (QDockWidget* dock : registered_)
            if (reinterpret_cast<quintptr>(dock) == address)
                return dock;
        return nullptr;
    }

    void scheduleTabBarsUpdate()
    {
        updateTabBars();
        QTimer::singleShot(0, this, [this] {
            for (const QPointer<QTabBar>& tabBar : knownTabBars_)
                if (tabBar)
                    refreshTabButtons(tabBar);
        });
    }

    void updateTabBars()
    {
        if (!mainWindow_)
            return;
        QList<QPointer<QTabBar>> collected;
        for (QTabBar* tabBar : mainWindow_->findChildren<QTabBar*>()) {
            if (tabBar->count() == 0)
                continue;
            QVariant cached = tabBar->property("dockWidgetTabBar");
            if (!cached.isValid()) {
                bool ok = false;
                tabBar->tabData(0).toULongLong(&ok);
                cached = ok && dockForTab(tabBar, 0) != nullptr;
                tabBar->setProperty("dockWidgetTabBar", cached);
            }
            if (!cached.toBool())
                continue;
            refreshTabButtons(tabBar);
            repolishWidget(tabBar);
            collected.append(tabBar);
        }
        for (const QPointer<QTabBar>& tabBar : collected) {
            if (knownTabBars_.contains(tabBar))
                continue;
            tabBar->installEventFilter(this);
            QTabBar* bar = tabBar;
            connect(bar, &QTabBar::currentChanged, this, [this, bar] { refreshTabButtons(bar); });
            connect(bar, &QTabBar::tabBarDoubleClicked, this, [this, bar](int index) {
                if (QDockWidget* dock = dockForTab(bar, index))
                    dock->setFloating(true);
            });
        }
        knownTabBars_ = collected;
    }

    void refreshTabButtons(QTabBar* tabBar)
    {
        for (int index = 0; index < tabBar->count(); ++index) {
            QDockWidget* dock = dockForTab(tabBar, index);
            if (dock == nullptr)
                continue;
            QWidget* previous = tabBar->tabButton(index, QTabBar::RightSide);
            if (index == tabBar->currentIndex()) {
                auto* button = new QPushButton(QIcon(QStringLiteral("style:ImagesGUI/close_icon.svg")), QString());
                button->setObjectName(QStringLiteral("closeButton"));
                button->setToolTip(tr("Close View"));
                QAction* toggle = dock->toggleViewAction();
                connect(button, &QPushButton::clicked, toggle, &QAction::trigger);
                tabBar->setTabButton(index, QTabBar::RightSide, button);
            } else {
                tabBar->setTabButton(index, QTabBar::RightSide, nullptr);
            }
            if (previous != nullptr)
                previous->deleteLater();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* tabBar = qobject_cast<QTabBar*>(watched);
        if (tabBar == nullptr || !knownTabBars_.contains(tabBar))
            return false;
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            doubleClickSeen = false;
            const int index = tabBar->tabAt(mouse->pos());
            if (index >= 0 && mouse->button() == Qt::RightButton)
                return showTabMenu(tabBar, index, mouse->pos());
            return false;
        }
        case QEvent::MouseButtonRelease:
            doubleClickSeen = false;
            return false;
        case QEvent::MouseButtonDblClick:
            doubleClickSeen = true;
            return false;
        case QEvent::MouseMove: {
            if (doubleClickSeen)
                return true;
            auto* d = static_cast<QTabBarPrivate*>(QObjectPrivate::get(tabBar));
            if (d->dragInProgress)
                return tearOff(tabBar, d, mouse);
            return false;
        }
        default:
            return false;
        }
    }

    bool showTabMenu(QTabBar* tabBar, int index, const QPoint& position)
    {
        QDockWidget* dock = dockForTab(tabBar, index);
        if (index != tabBar->currentIndex() || dock == nullptr)
            return false;
        QMenu menu;
        QAction* close = menu.addAction(QIcon(QStringLiteral("style:ImagesGUI/close_icon.svg")), tr("Close View"));
        close->setShortcut(QKeySequence());
        connect(close, &QAction::triggered, dock->toggleViewAction(), &QAction::trigger);
        QAction* undock = menu.addAction(QIcon(QStringLiteral("style:ImagesGUI/undock.svg")), tr("Undock View"));
        undock->setShortcut(QKeySequence());
        connect(undock, &QAction::triggered, dock, [dock] { dock->setFloating(true); });
        KeyboardShortcutsBlocker::install();
        menu.exec(tabBar->mapToGlobal(position));
        KeyboardShortcutsBlocker::uninstall();
        return true;
    }

    bool tearOff(QTabBar* tabBar, QTabBarPrivate* d, QMouseEvent* mouse)
    {
        if (tabBar->rect().adjusted(-20, -20, 20, 20).contains(mouse->pos()))
            return false;
        const int dragged = d->pressedIndex;
        QDockWidget* dock = dragged >= 0 ? dockForTab(tabBar, dragged) : nullptr;
        if (dock == nullptr)
            return false;
        const QPoint grabOffset = d->dragStartPosition - tabBar->tabRect(dragged).topLeft();
        for (auto& tab : d->tabList) {
#if QT_CONFIG(animation)
            if (tab.animation != nullptr && tab.animation->state() == QAbstractAnimation::Running)
                tab.animation->stop();
#endif
        }
        d->moveTabFinished(dragged);
        // The dock's own drag machinery is private to Qt; float the dock under
        // the mouse and let it follow the mouse until the button is released.
        dock->setFloating(true);
        dock->move(mouse->globalPos() - grabOffset);
        dock->grabMouse();
        draggedDock_ = dock;
        grabOffset_ = grabOffset;
        dock->installEventFilter(&dragFollower_);
        return true;
    }

    // Moves a torn-off dock with the mouse while the button is held.
    class DragFollower : public QObject {
    public:
        explicit DragFollower(Impl_* owner)
            : owner_(owner)
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* dock = qobject_cast<QDockWidget*>(watched);
            if (dock == nullptr || dock != owner_->draggedDock_)
                return false;
            if (event->type() == QEvent::MouseMove) {
                dock->move(static_cast<QMouseEvent*>(event)->globalPos() - owner_->grabOffset_);
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease) {
                dock->releaseMouse();
                dock->removeEventFilter(this);
                owner_->draggedDock_.clear();
                return true;
            }
            return false;
        }

    private:
        Impl_* owner_;
    };

    QList<QPointer<QTabBar>> knownTabBars_;
    QPointer<QMainWindow> mainWindow_;
    QSet<QDockWidget*> registered_;
    QPointer<QDockWidget> draggedDock_;
    QPoint grabOffset_;
    DragFollower dragFollower_{this};
};

DockWidgetsBehavior::DockWidgetsBehavior(QMainWindow* mainWindow)
    : impl_(new Impl_(mainWindow))
{
}

DockWidgetsBehavior::~DockWidgetsBehavior()
{
    delete impl_;
}

void DockWidgetsBehavior::addDockWidget(QDockWidget* dock)
{
    if (impl_->registered_.contains(dock))
        return;
    impl_->registered_.insert(dock);
    QObject::connect(dock, &QObject::destroyed, impl_, [impl = impl_, dock] { impl->registered_.remove(dock); });
    dock->setTitleBarWidget(new DockTitleBar(dock, impl_->mainWindow_));
    impl_->scheduleTabBarsUpdate();
    QObject::connect(dock->toggleViewAction(), &QAction::triggered, impl_, [impl = impl_] { impl->scheduleTabBarsUpdate(); });
    QObject::connect(dock, &QDockWidget::topLevelChanged, impl_, [impl = impl_] { impl->scheduleTabBarsUpdate(); });
    QObject::connect(dock, &QDockWidget::visibilityChanged, impl_, [impl = impl_] { impl->scheduleTabBarsUpdate(); });
}

void DockWidgetsBehavior::notifyVisibleDocks()
{
    if (!impl_->mainWindow_)
        return;
    for (QDockWidget* dock : impl_->mainWindow_->findChildren<QDockWidget*>())
        if (!dock->isHidden())
            emit dock->visibilityChanged(true);
}

} // namespace Zdk

#include "DockWidgetsBehavior.moc"
