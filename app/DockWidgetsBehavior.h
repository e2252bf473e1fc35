#pragma once
// Custom title bars for the main window's docks, and extras on its dock tab
// bars: a close button on the current tab, a context menu, undocking by
// double click and tearing a dock off by dragging its tab out of the bar.
class QDockWidget;
class QMainWindow;

namespace Zdk {

class DockWidgetsBehavior {
public:
    explicit DockWidgetsBehavior(QMainWindow* mainWindow);
    ~DockWidgetsBehavior();
    DockWidgetsBehavior(const DockWidgetsBehavior&) = delete;
    DockWidgetsBehavior& operator=(const DockWidgetsBehavior&) = delete;

    void addDockWidget(QDockWidget* dock);
    void notifyVisibleDocks();

    class Impl_;

private:
    Impl_* impl_;
};

} // namespace Zdk
