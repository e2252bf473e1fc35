#include "kxapplicationstate/ProjectProperties.h"

#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/AbstractArchive.h"

#include <QCoreApplication>

namespace Zdk {

namespace {

const QString kCreation = QStringLiteral("versionAtCreation");
const QString kLastSave = QStringLiteral("versionAtLastSave");

} // namespace

ProjectProperties::ProjectProperties()
{
    stamp(kCreation);
}

ProjectProperties::ProjectProperties(AbstractArchive* archive)
{
    const QString entry = QString::fromLatin1(kEntry);
    if (archive == nullptr || !archive->containsPath(QUrl(entry))) {
        entryMissing_ = true;
        return;
    }
    ArchiveDevice device = openArchiveEntryForRead(archive, entry);
    if (auto loaded = properties_.load(*device.device()); !loaded)
        throw save_document_error(QStringLiteral("Failed to read '%1'").arg(entry).toStdString());
    device.close();
}

ProjectProperties::~ProjectProperties() = default;

QString ProjectProperties::displayName() const
{
    return QCoreApplication::translate("ProjectProperties", "Project properties");
}

IProjectDocument::State ProjectProperties::state() const
{
    return State{properties_.isModified() || entryMissing_ ? State::Modified : State::Unchanged};
}

void ProjectProperties::save(AbstractArchive*, AbstractArchive* target)
{
    ArchiveDevice device = openArchiveEntryForWrite(target, QString::fromLatin1(kEntry));
    if (auto written = writeSettingsMap(properties_, *device.device()); !written)
        throw save_document_error(QStringLiteral("Failed to write '%1'").arg(QString::fromLatin1(kEntry)).toStdString());
    device.close();
}

void ProjectProperties::relocate(AbstractArchive* archive)
{
    requireArchiveEntry(archive, QString::fromLatin1(kEntry));
    properties_.clearModified();
    entryMissing_ = false;
}

QStringList ProjectProperties::keys() const
{
    return properties_.allKeys();
}

QVariant ProjectProperties::value(const QString& key, const QVariant& defaultValue) const
{
    return properties_.value(key, defaultValue);
}

void ProjectProperties::setValue(const QString& key, const QVariant& value)
{
    properties_.setValue(key, value);
}

void ProjectProperties::stampLastSaveVersion()
{
    stamp(kLastSave);
}

std::optional<ProjectVersion> ProjectProperties::versionAtCreation() const
{
    return readStamp(kCreation);
}

std::optional<ProjectVersion> ProjectProperties::versionAtLastSave() const
{
    return readStamp(kLastSave);
}

void ProjectProperties::stamp(const QString& group)
{
    properties_.setValue(group + QStringLiteral("/major"), kApplicationVersion.major);
    properties_.setValue(group + QStringLiteral("/minor"), kApplicationVersion.minor);
    properties_.setValue(group + QStringLiteral("/patch"), kApplicationVersion.patch);
}

std::optional<ProjectVersion> ProjectProperties::readStamp(const QString& group) const
{
    const QString major = group + QStringLiteral("/major");
    const QString minor = group + QStringLiteral("/minor");
    const QString patch = group + QStringLiteral("/patch");
    if (!properties_.contains(major) || !properties_.contains(minor) || !properties_.contains(patch))
        return std::nullopt;
    return ProjectVersion{properties_.value(major).toInt(), properties_.value(minor).toInt(),
                          properties_.value(patch).toInt()};
}

} // namespace Zdk
