#pragma once
// Keeps the resources that a project brought along but no library provides:
// each restored resource is stored into the orphanage's own temporary folder
// and lives here, in the orphanage's context, until the project closes.

#include "paintdata/resource/AbstractResource.h"

#include <QMutex>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace Zdk {

class FileSystemArchive;
class ResourceContext;

class ResourceOrphanage
{
public:
    // Throws std::runtime_error when the temporary folder cannot be created.
    ResourceOrphanage();
    ~ResourceOrphanage();
    ResourceOrphanage(const ResourceOrphanage&) = delete;
    ResourceOrphanage& operator=(const ResourceOrphanage&) = delete;

    // The process-wide orphanage; null when none was created.
    static ResourceOrphanage* instance();
    // Creates the process-wide orphanage when there is none yet.
    static ResourceOrphanage& ensureInstance();
    static void destroyInstance();

    void adopt(Owner<AbstractResource>&& resource);
    // Destroys every adopted resource and their context; a new folder and a
    // new context, numbered on, take their place.
    void reset();
    // Null when the last fresh start failed.
    ResourceContext* context() const;
    int count() const;

private:
    void initialize();
    void clear();

    mutable QMutex m_mutex;
    std::vector<Owner<AbstractResource>> m_resources;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<FileSystemArchive> m_archive;
    ResourceContext* m_context = nullptr;
};

} // namespace Zdk
