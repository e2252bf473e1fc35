#pragma once
// The project document holding the painting data: the DataDocument tree, the
// project's default material and the undo stack of painting edits. It is read
// (and upgraded) from the project archive when the project opens, or built
// from the project's creation settings, and written back with every save.
#include "kxapplicationstate/ApplicationVersion.h"
#include "kxapplicationstate/IProjectDocument.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "paintdata/Object.h"
#include "paintdata/serializer/UpgradeResourceServices.h"

#include <QPointer>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Zdk {

class AbstractArchive;
class DataContext;
struct ProjectLoadingOptions;

class PaintDocument : public IProjectDocument {
public:
    using SaveHook = std::function<void(AbstractArchive*)>;

    static inline const QString documentEntry = QStringLiteral("paint/document.bin");
    static inline const QString defaultMaterialEntry = QStringLiteral("paint/default_material.bin");
    static inline const QString logChannel = QStringLiteral("Paint Document");
    // Project property: false while the editor brings the document in line with a new mesh.
    static inline const QString projectIsInEditionStateProperty = QStringLiteral("PROJECT_IS_IN_EDITION_STATE");

    // Reads the document from the project's archive, or creates a new one, and
    // registers it and its data context with the project. Never throws for bad data.
    explicit PaintDocument(KxPaintProject* project);
    ~PaintDocument() override;

    DataContext* dataContext() const { return context_.get(); }
    QUndoStack* undoStack() { return &undoStack_; }
    // The root as a DataDocument; null when there is none.
    Object documentObject() const;
    Object defaultMaterial() const { return defaultMaterial_; }
    // True when the project held a paint document that could not be read: the
    // document then refuses to save, so that the stored one is never replaced
    // by an empty document.
    bool loadFailed() const { return loadFailed_; }

    // Painting edits go onto the undo stack except those below a selection node.
    static bool isUndoableObject(const Object& object);
    // A copy of the default material for a scene material; not attached to the tree.
    Object newMaterialFromScene(std::uint64_t sceneMaterialUid, const QString& name) const;
    void setSaveHook(SaveHook hook) { saveHook_ = std::move(hook); }

    // The creation defaults a project or template archive carries.
    static void readLoadingOptions(AbstractArchive* archive, ProjectLoadingOptions& options);
    // Throws save_document_error when the entry cannot be written.
    static void writeArchiveEntry(const Object& object, const QString& path, AbstractArchive* archive);
    // A copy of the entry's root in `target`; null (and a developer error) when it cannot be read.
    static Object loadArchiveObject(const QString& path, AbstractArchive* archive, DataContext* target);

    // The release that introduced a paint data version, for messages about old projects.
    static std::optional<ProjectVersion> releaseOfDataVersion(std::uint64_t dataVersion);

    QString displayName() const override;
    State state() const override;
    void save(AbstractArchive* current, AbstractArchive* target) override;
    // `settings` holds the material (an Object) whose set-up the template keeps.
    void saveTemplate(AbstractArchive* templateArchive, ResourceList* resources, const QVariant& settings) override;
    void relocate(AbstractArchive* archive) override;

private:
    void loadFromArchive(AbstractArchive* archive);
    void initializeNewDocument(ProjectLoadingOptions& settings);
    void applyCreationSettings(const ProjectLoadingOptions& settings);
    void loadDefaultMaterial(AbstractArchive* archive, const ProjectLoadingOptions& settings);
    void createDefaultMaterial(const ProjectLoadingOptions& settings);
    QString projectVersionText(std::uint64_t storedVersion) const;

    std::unique_ptr<DataContext> context_;
    // Guarded: a project closed before its documents must not be reached through a stale pointer.
    QPointer<KxPaintProject> project_;
    SaveHook saveHook_;
    Object defaultMaterial_;
    // Resources that upgrade steps created; kept alive with the document.
    std::vector<UpgradeResourceHandle> upgradeResources_;
    bool loadFailed_ = false;
    QUndoStack undoStack_;
};

} // namespace Zdk
