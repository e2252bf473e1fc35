#pragma once
// The application's single top-level window: per-mode layouts kept in the
// settings store with compiled-in defaults, the saved geometry, the close
// rules and the window title.
#include <QByteArray>
#include <QMainWindow>
#include <QPointer>

class QMenu;

namespace Zdk {

class CloseListener;
class KxPaintProject;

class KxMainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum UIMode { EDITION_MODE = 1, VISUALISATION_MODE = 2, BAKING_MODE = 4 };
    Q_DECLARE_FLAGS(UIModes, UIMode)
    Q_FLAG(UIModes)

    class WindowTitleManager;

    // Storage names of the layouts; other modes have none (std::out_of_range).
    static QString settingsKey(UIMode mode);
    static QString layoutFileName(UIMode mode);
    // Mode m belongs to mask k when k & m == m, except that 0 belongs only to 0.
    static bool belongsTo(int mode, int mask);

    KxMainWindow();
    ~KxMainWindow() override;

    UIMode uiMode() const { return currentMode_; }
    void setUIMode(UIMode mode);
    void switchUIMode(UIMode mode);
    void loadUIState(UIMode mode);
    void saveCurrentUIState();
    QByteArray currentUIState() const;
    bool restoreUIState(const QByteArray& blob);
    QByteArray uiState(UIMode mode) const;
    void setUIState(const QByteArray& blob, UIMode mode);
    void setDocksHidden(bool hidden);
    bool docksHidden() const { return docksHidden_ != 0; }
    void restoreWindowGeometry();
    void exportUIStates(const QString& folder);
    bool forceClose();
    void setCloseListener(CloseListener* listener) { closeListener_ = listener; }
    CloseListener* closeListener() const { return closeListener_; }
    void setApplicationTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QMenu* createPopupMenu() override;

public slots:
    void restoreDefaultUIState(Zdk::KxMainWindow::UIMode mode);

signals:
    void uiModeAboutToChange(Zdk::KxMainWindow::UIMode upcomingMode, Zdk::KxMainWindow::UIMode currentMode);
    void uiModeChanged(Zdk::KxMainWindow::UIMode newMode, Zdk::KxMainWindow::UIMode oldMode);
    void mainWindowAboutToClose();
    void uiStateAboutToBeSaved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void changeMode(UIMode mode);
    void applyModeVisibility(bool onlyHide);
    void updateToggleViewActions();
    bool applyUIState(const QByteArray& blob);

    CloseListener* closeListener_ = nullptr;
    WindowTitleManager* titleManager_ = nullptr;
    int docksHidden_ = 0;
    UIMode currentMode_ = EDITION_MODE;
    int visitedModes_ = 0;
    bool geometryRestored_ = false;
    bool forcedClose_ = false;
};

class KxMainWindow::WindowTitleManager : public QObject {
    Q_OBJECT
public:
    explicit WindowTitleManager(KxMainWindow* window);
    void setApplicationTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;

public slots:
    void onProjectOpened();
    void onProjectClosed();
    void onArchiveChanged();

private:
    void refresh();

    KxMainWindow* window_;
    QString applicationTitle_;
    QString subtitle_;
    QString projectTitle_;
    QPointer<KxPaintProject> project_;
};

} // namespace Zdk

Q_DECLARE_OPERATORS_FOR_FLAGS(Zdk::KxMainWindow::UIModes)
Q_DECLARE_METATYPE(Zdk::KxMainWindow::UIMode)
