#pragma once
// The application's run folder for temporary files, its root preference and
// the clean-up of run folders that earlier runs left behind.
#include "zdkqt/TempDirEntry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <set>

namespace Zdk {

class TempDirManager_ : public QObject {
    Q_OBJECT

public:
    using InstanceCheck = std::function<bool()>;

    // Cleans up leftover run folders when `isAlone` says no other copy of the
    // program runs, then installs a run folder in the preferred root or, failing
    // that, in the system temporary location. The first manager created becomes
    // the process-wide instance used by the static factories.
    explicit TempDirManager_(InstanceCheck isAlone = {});
    ~TempDirManager_() override;

    static TempDirManager_* instance();

    const TempDirEntry* currentEntry() const;
    // Installs `entry` as the new run folder; the previous one stays usable
    // until the manager is destroyed. Refused when the entry is invalid or the
    // root is fixed by the environment.
    bool setTempDir(std::unique_ptr<TempDirEntry> entry);

    static std::unique_ptr<QTemporaryDir> createTemporaryDir(const QString& nameTemplate = {});
    static std::unique_ptr<QTemporaryFile> createTemporaryFile(const QString& nameTemplate = {});

    static QString tempLocationEnvironmentVariable();
    static QString globalTempLocation();
    static bool isTempLocationOverridden();
    static QString currentTempRoot();
    static bool setCurrentTempRoot(const QString& path);

    static std::set<QString> pathsToClean();
    static void setPathsToClean(const std::set<QString>& paths);
    static void addPathToClean(const QString& path);

    // Deletes the recorded run folders that still exist. Only real folders of
    // the current user named like a run folder are touched, links inside them
    // are never followed and other users' entries stay; what could not be
    // removed stays recorded for the next run, what can never be a run folder
    // is dropped from the record.
    static void cleanLeftoverRunFolders();

signals:
    void tempDirChanged();

private:
    bool install(std::unique_ptr<TempDirEntry> entry);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Zdk
