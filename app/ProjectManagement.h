#pragma once
// The project commands of the File menu (new, open, recent files, close,
// save, save as, quit), the project opened or created once the application
// has started, and the main window's guard against losing unsaved work.
#include "app/CloseListener.h"
#include "kxapplicationstate/ProjectEvents.h"
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class QAction;
class QMenu;

namespace Zdk {

class ProjectManagement : public QObject, public CloseListener {
    Q_OBJECT
public:
    static constexpr int kRecentFileCount = 15;

    ProjectManagement(bool useDefaultProject, bool debug);
    ~ProjectManagement() override;

    void setCommandLineSettings(const ProjectLoadingOptions& settings);
    void setCommandLineProjectUrl(const QUrl& url);
    // A file the system asked to open replaces the default project.
    void cancelDefaultProject();

    QStringList recentFiles() const;

    bool canClose(QCloseEvent* event) override;
    void closeForced(QCloseEvent* event) override;

public slots:
    void openProject(const QUrl& projectUrl);
    void newProject(const QUrl& projectUrl);

private:
    class Impl_;
    Impl_* d;
};

} // namespace Zdk
