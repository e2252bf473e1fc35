#pragma once
// Keeps the resources that a project brought along but no library provides:
// each restored resource is copied into the orphanage's own temporary folder
// and lives here, in the orphanage's context, until the project closes.

#include "paintdata/preset/AbstractResource.h"
#include "paintdata/preset/ResourceContext.h"

#include <QMutex>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace Zdk {

class FileSystemArchive;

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
    // Destroys every adopted resource; their context and folder start afresh.
    void clear();
    ResourceContext* context() const;
    int count() const;

private:
    void initialize();
    void release();

    mutable QMutex m_mutex;
    std::vector<Owner<AbstractResource>> m_resources;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FileSystemArchive> m_archive;
    ResourceContext* m_context = nullptr;
};

} // namespace Zdk
