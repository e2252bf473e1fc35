#pragma once
// The private part of ProjectManagement: its actions and the procedures
// behind them.
#include "app/ProjectManagement.h"

#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

namespace Zdk {

class KxCoreApplication_;

class ProjectManagement::Impl_ : public QObject {
    Q_OBJECT
public:
    Impl_(ProjectManagement* owner, bool useDefaultProject);
    // The two submenus, which have no parent when there is no main window.
    ~Impl_() override;

    KxCoreApplication_* core() const;
    bool openPath(const QString& path);
    bool save(bool saveAs, bool copy, bool keepOpen, bool compact);
    bool closeAndDiscard();
    bool askToSaveChanges(QMessageBox::StandardButtons buttons);
    QString chooseSavePath();
    void addRecentFile(const QString& path);
    void refreshRecentFiles();
    void setProjectActionsEnabled(bool enabled);

public slots:
    void newProject(const QUrl& mesh_url = QUrl());
    void newDefaultProject();
    void openProject();
    void openRecentProject();
    bool closeProject();
    void saveProject();
    void saveCompactProject();
    void saveAsProject();
    void saveAsProjectCopy();
    void clearRecentFilesList();
    void onProjectAboutToClose();
    void onProjectOpened(Zdk::ProjectOpenedFlags flags, const QString& template_path);
    void onApplicationStarted();

public:
    ProjectManagement* owner = nullptr;
    QPointer<QMenu> recentFilesMenu;
    QList<QAction*> recentFileActions;
    QList<QAction*> projectActions;
    QPointer<QMenu> moreSaveOptionsMenu;
    ProjectLoadingOptions commandLineSettings;
    QUrl commandLineProjectUrl;
    bool useDefaultProject = false;
};

} // namespace Zdk
