#include "paintdata/serializer/GraphReferenceRenaming.h"

#include "paintdata/serializer/UpgradeResourceServices.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrlQuery>

#include <map>
#include <utility>

namespace Zdk {

namespace {

using CacheKey = std::pair<QString, QByteArray>;

struct GraphNames
{
    QMutex mutex;
    std::map<CacheKey, QString> names;
};

GraphNames& graphNames()
{
    static GraphNames cache;
    return cache;
}

// Compiled once per thread: the step may run on several decoding threads at once.
const QRegularExpression& graphReferencePattern()
{
    thread_local const QRegularExpression pattern(QStringLiteral(R"(^(resource:\/\/[^\/]*\/|\/)(.*)(\?version=)(.*\.vrlar)$)"));
    return pattern;
}

QUrl packageUrl(const QRegularExpressionMatch& match, const QString& text)
{
    if (match.captured(1) != QLatin1String("/"))
        return QUrl(text, QUrl::TolerantMode);
    // A reference without context names a package of the application's own library.
    QUrl url;
    url.setScheme(QStringLiteral("resource"));
    url.setAuthority(QStringLiteral("zdk"));
    const QString path = match.captured(2);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), match.captured(4));
    url.setQuery(query);
    return url;
}

bool isValidResourceUrl(const QUrl& url)
{
    const QString path = url.path();
    return url.isValid() && !path.isEmpty() && path != QLatin1String("/") && url.scheme() == QLatin1String("resource")
        && !url.authority().isEmpty();
}

QString resourcePath(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path.trimmed();
}

QByteArray resourceVersion(const QUrl& url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded).toLatin1();
}

// Loads the package once and caches every graph's name; the name for `path`, or empty.
QString resolvePackageGraph(const QUrl& url, const QString& path, const QByteArray& version)
{
    IUpgradeResourceServices* services = upgradeResourceServices();
    if (!services)
        return {};
    const QString packageName = path.section(QLatin1Char('/'), 0, 0);
    const std::optional<std::vector<PackageGraph>> graphs = services->packageGraphs(packageName, url);
    if (!graphs)
        return {};
    QString name;
    for (const PackageGraph& graph : *graphs) {
        const QString label = packageName + QLatin1Char('/') + graph.guiName;
        GraphNameCache::insert(label, version, graph.name);
        if (label == path)
            name = graph.name;
    }
    return name;
}

} // namespace

QString GraphNameCache::lookup(const QString& path, const QByteArray& version, const QString& fallback)
{
    GraphNames& cache = graphNames();
    QMutexLocker lock(&cache.mutex);
    const auto found = cache.names.find({path, version});
    return found == cache.names.end() ? fallback : found->second;
}

void GraphNameCache::insert(const QString& path, const QByteArray& version, const QString& name)
{
    GraphNames& cache = graphNames();
    QMutexLocker lock(&cache.mutex);
    cache.names[{path, version}] = name;
}

void renameGraphReference(DynamicValue& value)
{
    const Primitive* primitive = value.primitive();
    if (!primitive || primitive->type() != DataType_ByteArray)
        return;
    const QString text = QString::fromStdString(primitive->asString());
    const QRegularExpressionMatch match = graphReferencePattern().match(text);
    if (!match.hasMatch())
        return;
    const QUrl url = packageUrl(match, text);
    if (!isValidResourceUrl(url))
        return;
    const QString path = resourcePath(url);
    const QByteArray version = resourceVersion(url);
    QString name = GraphNameCache::lookup(path, version, QString());
    // The cache lock is never held while a package loads.
    if (name.isEmpty())
        name = resolvePackageGraph(url, path, version);
    if (name.isEmpty())
        return;
    const QString renamed = match.captured(1) + name + match.captured(3) + match.captured(4);
    value = DynamicValue(renamed.toStdString());
}

} // namespace Zdk
