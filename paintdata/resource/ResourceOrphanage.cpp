#include "paintdata/resource/ResourceOrphanage.h"

#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "zdkqt/TempDirManager.h"

#include <QDir>
#include <QMutexLocker>

#include <atomic>
#include <stdexcept>

namespace Zdk {

namespace {

std::atomic<int> contextCounter{0};

// Made after the resources manager, so that an orphanage left at exit goes
// before the manager its context lives in.
std::unique_ptr<ResourceOrphanage>& globalInstance()
{
    ResourcesManager_::instance();
    static std::unique_ptr<ResourceOrphanage> instance;
    return instance;
}

std::unique_ptr<QTemporaryDir> createFolder()
{
    const QString name = QStringLiteral("resources-orphanage");
    if (TempDirManager_::instance())
        return TempDirManager_::createTemporaryDir(name);
    // Tools and tests run without the application's run folder.
    return std::make_unique<QTemporaryDir>(QDir::temp().filePath(name + QStringLiteral("-XXXXXX")));
}

} // namespace

ResourceOrphanage::ResourceOrphanage()
{
    initialize();
}

ResourceOrphanage::~ResourceOrphanage()
{
    clear();
}

ResourceOrphanage* ResourceOrphanage::instance()
{
    return globalInstance().get();
}

ResourceOrphanage& ResourceOrphanage::ensureInstance()
{
    std::unique_ptr<ResourceOrphanage>& instance = globalInstance();
    if (!instance)
        instance = std::make_unique<ResourceOrphanage>();
    return *instance;
}

void ResourceOrphanage::destroyInstance()
{
    globalInstance().reset();
}

void ResourceOrphanage::initialize()
{
    std::unique_ptr<QTemporaryDir> folder = createFolder();
    if (!folder || !folder->isValid())
        throw std::runtime_error("Failed to create a temp dir for ResourceOrphanage");
    auto archive =
        std::make_shared<FileSystemArchive>(QUrl::fromLocalFile(folder->path()), ArchiveAccessMode::ReadWrite);
    if (!archive->registerArchive())
        archive.reset();
    m_folder = std::move(folder);
    m_archive = std::move(archive);
    m_context = ResourcesManager_::instance().createContext(
        QStringLiteral("restored_from_cache%1").arg(contextCounter.fetch_add(1)), m_archive.get(), 0, nullptr);
}

void ResourceOrphanage::clear()
{
    m_resources.clear();
    if (m_context) {
        ResourcesManager_::instance().destroyContext(m_context);
        m_context = nullptr;
    }
    m_archive.reset();
    m_folder.reset();
}

void ResourceOrphanage::adopt(Owner<AbstractResource>&& resource)
{
    QMutexLocker locker(&m_mutex);
    if (resource)
        m_resources.push_back(std::move(resource));
}

void ResourceOrphanage::reset()
{
    QMutexLocker locker(&m_mutex);
    clear();
    initialize();
}

ResourceContext* ResourceOrphanage::context() const
{
    QMutexLocker locker(&m_mutex);
    return m_context;
}

int ResourceOrphanage::count() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_resources.size());
}

} // namespace Zdk
