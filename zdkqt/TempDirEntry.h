#pragma once
// One run folder for temporary files: a uniquely named folder inside a root
// folder, removed with its content when the entry is destroyed.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace Zdk {

class TempDirEntry {
public:
    static inline const QString runFolderTemplate = QStringLiteral("MattraTintor-Tmp-XXXXXX");
    static inline const QString defaultNameTemplate = QStringLiteral("wm_tmp-XXXXXX");

    explicit TempDirEntry(const QDir& root);
    TempDirEntry(const TempDirEntry&) = delete;
    TempDirEntry& operator=(const TempDirEntry&) = delete;

    bool isValid() const { return runFolder_.isValid(); }
    const QDir& root() const { return root_; }
    std::optional<QString> runFolderPath() const;
    QString templatePath() const;

    // A folder or an opened file inside the run folder, named from `nameTemplate`
    // ("wm_tmp-XXXXXX" when empty); null when it cannot be created or when the
    // template would lead outside the run folder.
    std::unique_ptr<QTemporaryDir> createTemporaryDir(const QString& nameTemplate) const;
    std::unique_ptr<QTemporaryFile> createTemporaryFile(const QString& nameTemplate) const;

private:
    std::optional<QString> pathInRunFolder(const QString& nameTemplate) const;

    QDir root_;
    QTemporaryDir runFolder_;
};

// An entry on `root` (created when missing); may be invalid.
std::unique_ptr<TempDirEntry> makeTempDirEntry(const QDir& root);
// An entry in the system temporary location.
std::unique_ptr<TempDirEntry> makeDefaultTempDirEntry();

// Whether `path` names a run folder by its name (not whether it exists).
bool isRunFolderName(const QString& path);

} // namespace Zdk
