#pragma once
// The project's persistent key/value properties, stored as the entry
// "projectsettings.ini" (a Qt data stream of one map, despite the name),
// with the versions that created and last saved the project.
#include "kxapplicationstate/ApplicationVersion.h"
#include "kxapplicationstate/IProjectDocument.h"
#include "zdkqt/SettingsMap.h"

#include <QStringList>

#include <optional>

namespace Zdk {

class ProjectProperties : public IProjectDocument {
public:
    static constexpr const char* kEntry = "projectsettings.ini";

    // A new project: stamped with the creating version, hence modified.
    ProjectProperties();
    // An opened project: read from the archive when it holds the entry.
    explicit ProjectProperties(AbstractArchive* archive);
    ~ProjectProperties() override;

    QString displayName() const override;
    State state() const override;
    void save(AbstractArchive* current, AbstractArchive* target) override;
    void relocate(AbstractArchive* archive) override;

    QStringList keys() const;
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    void setValue(const QString& key, const QVariant& value);

    void stampLastSaveVersion();
    std::optional<ProjectVersion> versionAtCreation() const;
    std::optional<ProjectVersion> versionAtLastSave() const;

private:
    void stamp(const QString& group);
    std::optional<ProjectVersion> readStamp(const QString& group) const;

    SettingsMap properties_;
    bool entryMissing_ = false;
};

} // namespace Zdk
