#include "resources/brushes/QvBrush.h"

#include "resources/brushes/GnwResource.h"

namespace Zdk {

QvBrush::QvBrush(GnwResource* file, int index, const QString& name, const QString& groupPath, int unsupportedFeatures)
    : AbstractResource(QStringLiteral("%1/%2_%3").arg(file->name(), name).arg(index), file->version()),
      m_file(file),
      m_index(index),
      m_shelfSubPath(QStringLiteral("/%1%2").arg(file->name(), groupPath)),
      m_name(name),
      m_features(unsupportedFeatures)
{
    AbstractResource::setContext(file->context());
}

QvBrush::~QvBrush() = default;

QReadWriteLock* QvBrush::contentLock()
{
    return m_file->contentLock();
}

void QvBrush::saveTo(const FileUrl& destination, const QString& format)
{
    m_file->saveTo(destination, format);
}

void QvBrush::relocate(const FileUrl& url)
{
    m_file->relocate(url);
}

ResourceMetaData* QvBrush::metaDataBlock() const
{
    return m_file->metaDataBlock();
}

bool QvBrush::hasOwnMetaData(const ResourceMetaData::Key& key) const
{
    return key.name == MetaDataKeys::RelativeShelfPath.name || key.name == MetaDataKeys::Keywords.name
        || key.name == MetaDataKeys::Usage.name;
}

QVariant QvBrush::ownMetaData(const ResourceMetaData::Key& key) const
{
    if (key.name == MetaDataKeys::RelativeShelfPath.name) {
        QString path = m_file->metaData(MetaDataKeys::RelativeShelfPath).toString();
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return path + m_shelfSubPath;
    }
    if (key.name == MetaDataKeys::Keywords.name)
        return QString::fromLatin1(QvBrushes::kImageEditorName).toLower();
    if (key.name == MetaDataKeys::Usage.name)
        return int(supportedUsages());
    return {};
}

FileUrl QvBrush::sourceUrl(const FileUrl& overrideUrl) const
{
    return m_file->sourceUrl(overrideUrl);
}

ResourceMetaData::Key QvBrush::metaDataKey(const ResourceMetaData::Key& key) const
{
    ResourceMetaData::Key own = key;
    own.name = QStringLiteral("brush-%1-%2").arg(name(), key.name);
    return own;
}

AbstractResource* QvBrush::rootResource()
{
    return m_file;
}

} // namespace Zdk
