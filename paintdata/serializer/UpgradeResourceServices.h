#pragma once
// What the paint-data upgrade steps need of the resource system: the image
// resource of an old project's linked normal map, the graph names of a stored
// material package, and the archive behind a resource context. The resource
// system installs its implementation at start-up; without one the steps do
// what they do for a document read without a project.

#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zdk {

class ResourceContext;

class AbstractArchive;

// A resource created during an upgrade; the handle keeps it alive.
class IUpgradeResource
{
public:
    virtual ~IUpgradeResource() = default;
    // The absolute text of the resource's file URL.
    virtual std::string fileUrl() const = 0;
    virtual QVariant metaData(const QString& key, const QVariant& defaultValue) const = 0;
};

using UpgradeResourceHandle = std::shared_ptr<IUpgradeResource>;

// One graph of a material package: its label as shown, and its resource name.
struct PackageGraph
{
    QString guiName;
    QString name;
};

class IUpgradeResourceServices
{
public:
    virtual ~IUpgradeResourceServices() = default;

    // The archive that backs the context; null when it has none.
    virtual AbstractArchive* archiveOf(ResourceContext* context) const = 0;

    // An initialised image resource with the texture usage, named by the URL's
    // path, stored under "resources/<version>" of the context's archive; null
    // when it does not initialise.
    virtual UpgradeResourceHandle createImageResource(const QUrl& url, ResourceContext* context) = 0;

    // The graphs, in package order, of the package `name` stored for
    // `packageUrl` (an absolute resource URL with a version) in any registered
    // archive; nothing when no archive stores it or it does not initialise.
    virtual std::optional<std::vector<PackageGraph>> packageGraphs(const QString& name, const QUrl& packageUrl) = 0;
};

// The installed services, or null. Installed once at start-up, before any decode.
IUpgradeResourceServices* upgradeResourceServices();
void setUpgradeResourceServices(IUpgradeResourceServices* services);

} // namespace Zdk
