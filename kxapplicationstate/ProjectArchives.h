#pragma once
// The archives a project lives on, registered with the archive registry; each
// factory returns null when the archive cannot be opened or registered.
#include <QString>

#include <memory>

namespace Zdk {

class AbstractArchive;

// A folder, or the folder of a "toc" file, opens as an unpacked project
// (read-only); anything else as an HDF5 project file, writable later.
std::unique_ptr<AbstractArchive> openProjectArchive(const QString& path);
// A project the user opens, or a template: a file of outside origin, walked
// by the helper process first (see ContainerCheck.h). A file the walk refuses
// is logged and thrown as std::runtime_error with the reason.
std::unique_ptr<AbstractArchive> openOutsideProjectArchive(const QString& path);
std::unique_ptr<AbstractArchive> openTemplateArchive(const QString& path);
// In memory, read-only: a new project lives there until its first save.
std::unique_ptr<AbstractArchive> createMemoryProjectArchive(const QString& name);
// A new or existing HDF5 file opened for writing, as the new file of a save:
// it is published only when whole, so a rewritten entry reuses the space of
// the one it replaces.
std::unique_ptr<AbstractArchive> createWritableProjectArchive(const QString& path);

// The analytics name of a project or template ("analytics_name.txt").
QString readAnalyticsName(AbstractArchive* archive);
// Written only when the run was asked to (see setWriteResourcesAnalyticsName).
void writeAnalyticsName(AbstractArchive* archive, const QString& name);
void setWriteResourcesAnalyticsName(bool enabled);
bool writeResourcesAnalyticsName();

} // namespace Zdk
