#include "zdkqt/TempDirManager.h"

#include "platform/owned_tree_removal.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/SingleInstance.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <atomic>
#include <vector>

namespace Zdk {
namespace {

const QString settingsGroup = QStringLiteral("TempDir");
const QString currentRootKey = QStringLiteral("currentRoot");
const QString pathsToCleanKey = QStringLiteral("pathsToClean");
const QString pathKey = QStringLiteral("path");

std::atomic<TempDirManager_*> processInstance{nullptr};

} // namespace

struct TempDirManager_::Impl {
    // Factories on other threads read this without a lock; entries are only
    // destroyed with the manager, so either pointer they see stays usable.
    std::atomic<TempDirEntry*> current{nullptr};
    std::vector<std::unique_ptr<TempDirEntry>> entries;
};

TempDirManager_::TempDirManager_(InstanceCheck isAlone)
    : impl_(std::make_unique<Impl>())
{
    if (isAlone ? isAlone() : isSingleInstance())
        cleanLeftoverRunFolders();

    const QString root = currentTempRoot();
    if (!root.isEmpty())
        install(makeTempDirEntry(QDir(root)));
    if (!currentEntry())
        install(makeDefaultTempDirEntry());
    if (const TempDirEntry* entry = currentEntry())
        addPathToClean(*entry->runFolderPath());

    TempDirManager_* none = nullptr;
    processInstance.compare_exchange_strong(none, this);
}

TempDirManager_::~TempDirManager_()
{
    TempDirManager_* self = this;
    processInstance.compare_exchange_strong(self, nullptr);
}

TempDirManager_* TempDirManager_::instance()
{
    return processInstance.load();
}

const TempDirEntry* TempDirManager_::currentEntry() const
{
    return impl_->current.load();
}

bool TempDirManager_::install(std::unique_ptr<TempDirEntry> entry)
{
    if (!entry || !entry->isValid())
        return false;
    impl_->entries.push_back(std::move(entry));
    impl_->current.store(impl_->entries.back().get());
    return true;
}

bool TempDirManager_::setTempDir(std::unique_ptr<TempDirEntry> entry)
{
    if (isTempLocationOverridden())
        return false;
    if (!install(std::move(entry)))
        return false;
    const QString runFolder = *currentEntry()->runFolderPath();
    addPathToClean(runFolder);
    setCurrentTempRoot(QFileInfo(runFolder).absolutePath());
    emit tempDirChanged();
    return true;
}

std::unique_ptr<QTemporaryDir> TempDirManager_::createTemporaryDir(const QString& nameTemplate)
{
    TempDirManager_* manager = instance();
    const TempDirEntry* entry = manager ? manager->currentEntry() : nullptr;
    return entry ? entry->createTemporaryDir(nameTemplate) : nullptr;
}

std::unique_ptr<QTemporaryFile> TempDirManager_::createTemporaryFile(const QString& nameTemplate)
{
    TempDirManager_* manager = instance();
    const TempDirEntry* entry = manager ? manager->currentEntry() : nullptr;
    return entry ? entry->createTemporaryFile(nameTemplate) : nullptr;
}

QString TempDirManager_::tempLocationEnvironmentVariable()
{
    return QStringLiteral("MATTRA_TINTOR_TEMP_LOCATION");
}

QString TempDirManager_::globalTempLocation()
{
    return qEnvironmentVariable("MATTRA_TINTOR_TEMP_LOCATION");
}

bool TempDirManager_::isTempLocationOverridden()
{
    return !globalTempLocation().isEmpty();
}

QString TempDirManager_::currentTempRoot()
{
    const QString overridden = globalTempLocation();
    if (!overridden.isEmpty())
        return overridden;
    QSettings settings;
    settings.beginGroup(settingsGroup);
    const auto closeGroup = qScopeGuard([&] { settings.endGroup(); });
    return settings.value(currentRootKey).toString();
}

bool TempDirManager_::setCurrentTempRoot(const QString& path)
{
    if (isTempLocationOverridden())
        return false;
    QSettings settings;
    settings.beginGroup(settingsGroup);
    const auto closeGroup = qScopeGuard([&] { settings.endGroup(); });
    settings.setValue(currentRootKey, path);
    return true;
}

std::set<QString> TempDirManager_::pathsToClean()
{
    std::set<QString> paths;
    QSettings settings;
    settings.beginGroup(settingsGroup);
    const auto closeGroup = qScopeGuard([&] { settings.endGroup(); });
    const int size = settings.beginReadArray(pathsToCleanKey);
    const auto closeArray = qScopeGuard([&] { settings.endArray(); });
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        paths.insert(settings.value(pathKey).toString());
    }
    return paths;
}

void TempDirManager_::setPathsToClean(const std::set<QString>& paths)
{
    QSettings settings;
    settings.beginGroup(settingsGroup);
    const auto closeGroup = qScopeGuard([&] { settings.endGroup(); });
    // Rewritten whole: items of a longer earlier array must not linger.
    settings.remove(pathsToCleanKey);
    settings.beginWriteArray(pathsToCleanKey, -1);
    const auto closeArray = qScopeGuard([&] { settings.endArray(); });
    int index = 0;
    for (const QString& path : paths) {
        settings.setArrayIndex(index++);
        settings.setValue(pathKey, path);
    }
}

void TempDirManager_::addPathToClean(const QString& path)
{
    std::set<QString> paths = pathsToClean();
    if (paths.insert(path).second)
        setPathsToClean(paths);
}

void TempDirManager_::cleanLeftoverRunFolders()
{
    std::set<QString> remaining;
    for (const QString& path : pathsToClean()) {
        // The preference is outside data: anything but an absolute run-folder
        // path could name a folder of the user's own.
        if (QDir::isRelativePath(path) || QDir::cleanPath(path) != path || !isRunFolderName(path)) {
            dbgWarning(QStringLiteral("TempDir")) << "Not a temporary run folder, forgotten:" << path;
            continue;
        }
        switch (Platform::removeOwnedFolderTree(path)) {
        case Platform::TreeRemoval::Removed:
        case Platform::TreeRemoval::Missing:
            break;
        case Platform::TreeRemoval::Refused:
            dbgWarning(QStringLiteral("TempDir")) << "Not a run folder of this user, forgotten:" << path;
            break;
        case Platform::TreeRemoval::Incomplete:
            remaining.insert(path);
            break;
        }
    }
    setPathsToClean(remaining);
}

} // namespace Zdk
