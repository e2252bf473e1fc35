#pragma once
// Turns files handed to the application from outside into project commands:
// a file the system asks to open (file association) and a single file dropped
// on any window. A project file is opened; a mesh file starts a new project,
// or changes the mesh of the open one.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace Zdk {

class ProjectManagement;

class ProjectEventFilter : public QObject {
    Q_OBJECT
public:
    // Starts a program detached; true when it started.
    using ProcessLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

    // Installs itself as event filter of the application instance.
    ProjectEventFilter();
    ~ProjectEventFilter() override;

    // `meshImport` receives "onEditMeshSettings(QUrl)"; `projectCommands`
    // "openProject(QUrl)" and "newProject(QUrl)". `cancelDefaultProject`
    // keeps the start-up from also making its default project when a file
    // was asked for. A file-open request that came earlier is handled now.
    void setTargets(QObject* meshImport, QObject* projectCommands, std::function<void()> cancelDefaultProject);
    void setTargets(QObject* meshImport, ProjectManagement* projectManagement);

    // How a second instance of the application is started; tests replace it.
    void setProcessLauncher(ProcessLauncher launcher);

    static bool isProjectFile(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterDragAndDrop(QEvent* event);
    void handleFileOpen(const QUrl& url);

    QPointer<QObject> meshImport_;
    QPointer<QObject> projectCommands_;
    std::function<void()> cancelDefaultProject_;
    std::optional<QUrl> pendingFile_;
    ProcessLauncher launcher_;
};

} // namespace Zdk
