#include "app/DockWidgetsQuickButtonsManager.h"

#include "app/CustomToolBar.h"
#include "app/seams/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace Zdk {

namespace {
const QString settingsGroup = QStringLiteral("QuickButtons");
const QString sizesKey = QStringLiteral("floating_size");
constexpr int popupDragTolerance = 11; // Manhattan pixels before a popup becomes an ordinary floating dock
} // namespace

ToolButtonWithProperties::ToolButtonWithProperties(const QString& name)
{
    setObjectName(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    QApplication::style()->polish(this);
}

DockWidgetsQuickButtonsManager::DockWidgetsQuickButtonsManager(QMainWindow* mainWindow)
    : mainWindow_(mainWindow)
{
    toolBar_ = createCustomToolBar(tr("Docks"), QStringLiteral("widgets_quick_buttons"));
    toolBar_->setOrientation(Qt::Vertical);
    toolBar_->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    toolBar_->setFloatable(false);

    QSettings settings;
    settings.beginGroup(settingsGroup);
    const QVariantMap stored = settings.value(sizesKey).toMap();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        popupSizes_.insert(it.key(), it.value().toSize());
}

DockWidgetsQuickButtonsManager::~DockWidgetsQuickButtonsManager()
{
    QVariantMap stored;
    for (auto it = popupSizes_.begin(); it != popupSizes_.end(); ++it)
        stored.insert(it.key(), it.value());
    QSettings settings;
    settings.beginGroup(settingsGroup);
    settings.setValue(sizesKey, stored);
}

CustomToolBar* DockWidgetsQuickButtonsManager::toolBar() const
{
    return toolBar_;
}

bool DockWidgetsQuickButtonsManager::toolBarOnLeft() const
{
    return mainWindow_ && toolBar_ && mainWindow_->toolBarArea(toolBar_) == Qt::LeftToolBarArea;
}

void DockWidgetsQuickButtonsManager::addDock(QDockWidget* dock)
{
    if (buttons_.contains(dock) || !toolBar_)
        return;
    connect(dock, &QObject::destroyed, this, &DockWidgetsQuickButtonsManager::removeDock);
    dock->installEventFilter(this);

    auto* button = new ToolButtonWithProperties(dock->objectName());
    const int position = button->toolbarPos();
    const auto insertAt = std::upper_bound(buttonPositions_.begin(), buttonPositions_.end(), position);
    const int place = int(insertAt - buttonPositions_.begin());
    buttonPositions_.insert(insertAt, position);
    const QList<QAction*> actions = toolBar_->actions();
    QAction* placed = place < actions.size() ? toolBar_->insertWidget(actions.at(place), button)
                                             : toolBar_->addWidget(button);
    placed->setProperty("toolbar_pos", position);

    auto* action = new QAction(dock->windowIcon(), dock->windowTitle(), button);
    action->setCheckable(true);
    button->setDefaultAction(action);
    buttons_.insert(dock, placed);

    connect(dock, &QWidget::windowIconChanged, action, &QAction::setIcon);
    QAction* toggle = dock->toggleViewAction();
    connect(toggle, &QAction::changed, this, [this, dock] { synchronise(dock); });
    connect(toggle, &QAction::toggled, action, &QAction::setChecked);
    connect(action, &QAction::triggered, this, [this, dock](bool checked) { onClicked(dock, checked); });
    connect(toolBar_, &QToolBar::topLevelChanged, this, &DockWidgetsQuickButtonsManager::closePopup, Qt::UniqueConnection);
    synchronise(dock);
}

void DockWidgetsQuickButtonsManager::synchronise(QDockWidget* dock)
{
    QAction* placed = buttons_.value(dock);
    if (placed == nullptr)
        return;
    auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(placed));
    QAction* toggle = dock->toggleViewAction();
    if (button != nullptr && button->defaultAction() != nullptr) {
        QAction* action = button->defaultAction();
        action->setEnabled(toggle->isEnabled());
        action->setText(toggle->text());
        action->setToolTip(toggle->toolTip());
    }
    placed->setVisible(toggle->isEnabled() && toggle->isVisible() && (!dock->isVisible() || dock == popup_));
}

void DockWidgetsQuickButtonsManager::onClicked(QDockWidget* dock, bool checked)
{
    if (!checked) {
        dock->close();
        return;
    }
    QPointer<QDockWidget> previous = popup_;
    setCurrentPopup(dock);
    if (previous && previous != dock)
        previous->close();
    dock->setFloating(true);
    QWidget* button = toolBar_->widgetForAction(buttons_.value(dock));
    const QPoint corner = button != nullptr ? button->mapToGlobal(QPoint(0, 0)) : QPoint();
    const QSize size = popupSizes_.value(dock->objectName(), QSize(400, 700));
    const int x = toolBarOnLeft() ? corner.x() + (button != nullptr ? button->width() : 0) : corner.x() - size.width();
    dock->setGeometry(QRect(QPoint(x, corner.y()), size));
    dock->show();
}

QPoint DockWidgetsQuickButtonsManager::anchorPoint(QDockWidget* dock) const
{
    return toolBarOnLeft() ? dock->pos() : dock->pos() + QPoint(dock->width(), 0);
}

void DockWidgetsQuickButtonsManager::setCurrentPopup(QDockWidget* dock)
{
    if (dock == popup_)
        return;
    if (popup_) {
        setStyleProperty(popup_, "quick_window", false);
        popup_.clear();
        popupOrigin_ = QPoint();
    }
    if (dock == nullptr)
        return;
    popup_ = dock;
    popupOrigin_ = QPoint();
    setStyleProperty(dock, "quick_window", true);
    // Two event-loop turns let the window system place the floating dock first.
    QPointer<QDockWidget> guarded = dock;
    QTimer::singleShot(0, this, [this, guarded] {
        QTimer::singleShot(0, this, [this, guarded] {
            if (guarded && guarded == popup_)
                popupOrigin_ = anchorPoint(guarded);
        });
    });
}

void DockWidgetsQuickButtonsManager::closePopup()
{
    if (!popup_)
        return;
    popup_->close();
    setCurrentPopup(nullptr);
}

void DockWidgetsQuickButtonsManager::clearPopupSizes()
{
    popupSizes_.clear();
}

void DockWidgetsQuickButtonsManager::removeDock(QObject* object)
{
    auto* dock = static_cast<QDockWidget*>(object);
    if (QAction* placed = buttons_.take(dock)) {
        const int position = placed->property("toolbar_pos").toInt();
        auto found = std::find(buttonPositions_.begin(), buttonPositions_.end(), position);
        if (found != buttonPositions_.end())
            buttonPositions_.erase(found);
        delete placed;
    }
    if (popup_.isNull() || popup_ == dock)
        popup_.clear();
}

bool DockWidgetsQuickButtonsManager::eventFilter(QObject* watched, QEvent* event)
{
    auto* dock = qobject_cast<QDockWidget*>(watched);
    if (dock == nullptr || !buttons_.contains(dock))
        return false;
    QAction* placed = buttons_.value(dock);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (dock == popup_ && !popupOrigin_.isNull()) {
            QPointer<QDockWidget> guarded = dock;
            QTimer::singleShot(0, this, [this, guarded] {
                if (!guarded || guarded != popup_ || popupOrigin_.isNull() || !guarded->isVisible())
                    return;
                if ((anchorPoint(guarded) - popupOrigin_).manhattanLength() >= popupDragTolerance) {
                    QAction* button = buttons_.value(guarded);
                    setCurrentPopup(nullptr);
                    if (button != nullptr)
                        button->setVisible(false);
                }
            });
        }
        break;
    case QEvent::Show:
        if (dock != popup_ && placed != nullptr)
            placed->setVisible(false);
        break;
    case QEvent::Hide:
        if (placed != nullptr)
            placed->setVisible(dock->toggleViewAction()->isEnabled());
        break;
    case QEvent::Close:
        if (dock == popup_)
            setCurrentPopup(nullptr);
        if (dock->isFloating())
            popupSizes_.insert(dock->objectName(), dock->size());
        break;
    default:
        break;
    }
    return false;
}

} // namespace Zdk
