#pragma once
// The state of a paint project, shared by its construction and its saving.
#include "kxapplicationstate/ArchiveAndLock.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectProperties.h"
#include "kxapplicationstate/resources/ResourcesDoc.h"
#include "paintdata/model/BaseListener.h"

#include <QList>
#include <QMap>

#include <vector>

namespace Zdk {

class KxPaintProject::Impl_ {
public:
    // Drops a data context's entry when the context goes away.
    class ContextDestroyedListener : public DispatchDataListener {
    public:
        ContextDestroyedListener(DataContext* context, KxPaintProject* project);

    protected:
        void onDataChange(const DataChangeEvent& event) override;

    private:
        KxPaintProject* project_;
    };

    struct ContextEntry {
        DataContext* context = nullptr;
        std::unique_ptr<ContextDestroyedListener> listener;
    };

    Impl_(KxPaintProject* owner, ProjectLoadingOptions* options);

    // Writes a complete project file at `path` and leaves the project where it is.
    void saveCopy(const QString& path, SaveMode mode);
    void saveDocuments(AbstractArchive* target, SaveMode mode);
    void writeProject(const QString& target, SaveMode mode);
    void relocate(std::unique_ptr<AbstractArchive> archive);
    void exportTemplate(const QString& path, const QVariant& settings);
    // After a failure that left the project without archive: back onto `path`.
    void recoverOnto(const QString& path);

    KxPaintProject* owner;
    ArchiveAndLock storage;
    std::vector<IProjectDocument*> documents;
    std::vector<ContextEntry> contexts;
    ProjectLoadingOptions* loadingOptions = nullptr;
    std::function<void(const QString&)> backupHandler;
    bool fullSaveRequired = false;
    // Made by "new project" and not moved onto a file since.
    bool createdNew = false;
    std::unique_ptr<ProjectProperties> properties;
    QMap<QString, QVariant> settingDefaults;
    // Resolves the project's resources in its archive; follows every move.
    ResourceContext* resourceContext = nullptr;
    std::unique_ptr<ResourcesDoc> resources;
};

} // namespace Zdk
