#pragma once
// The "Docks" toolbar: one button per dock with an icon, offering a dock that
// is not on screen as a popup beside the button.
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QToolButton>

#include <vector>

class QAction;
class QDockWidget;
class QMainWindow;

namespace Zdk {

class CustomToolBar;

// The quick button; the style sheet orders the buttons through "toolbar_pos".
class ToolButtonWithProperties : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int toolbar_pos READ toolbarPos WRITE setToolbarPos)
public:
    explicit ToolButtonWithProperties(const QString& name);
    int toolbarPos() const { return toolbarPos_; }
    void setToolbarPos(int position) { toolbarPos_ = position; }

private:
    int toolbarPos_ = 2147483647;
};

class DockWidgetsQuickButtonsManager : public QObject {
    Q_OBJECT
public:
    explicit DockWidgetsQuickButtonsManager(QMainWindow* mainWindow);
    ~DockWidgetsQuickButtonsManager() override;

    void addDock(QDockWidget* dock);
    void closePopup();
    void clearPopupSizes();
    CustomToolBar* toolBar() const;
    QDockWidget* currentPopup() const { return popup_; }
    QAction* buttonAction(QDockWidget* dock) const { return buttons_.value(dock); }
    QSize popupSize(const QString& dockName) const { return popupSizes_.value(dockName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void synchronise(QDockWidget* dock);
    void onClicked(QDockWidget* dock, bool checked);
    void setCurrentPopup(QDockWidget* dock);
    QPoint anchorPoint(QDockWidget* dock) const;
    bool toolBarOnLeft() const;
    void removeDock(QObject* dock);

    QPointer<CustomToolBar> toolBar_;
    QPointer<QMainWindow> mainWindow_;
    QPointer<QDockWidget> popup_;
    QPoint popupOrigin_;
    QMap<QDockWidget*, QPointer<QAction>> buttons_;
    QMap<QString, QSize> popupSizes_;
    std::vector<int> buttonPositions_;
};

} // namespace Zdk
