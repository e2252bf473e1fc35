#include "paintdata/resource/ResourceList.h"

#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceErrors.h"

#include <QDataStream>
#include <QIODevice>

namespace Zdk {

namespace {

// Reads the stored map with every announced length and count checked against
// the bytes that remain, so that a damaged list never allocates what it
// announces: QDataStream's own container readers reserve the count first.
class BoundedReader
{
public:
    explicit BoundedReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool readCount(quint32* count, qint64 smallestItem)
    {
        if (!readUInt32(count))
            return false;
        return qint64(*count) * smallestItem <= remaining();
    }

    bool readString(QString* text)
    {
        quint32 length = 0;
        if (!readUInt32(&length))
            return false;
        if (length == 0xFFFFFFFF) {
            *text = QString();
            return true;
        }
        if (length % 2 != 0 || qint64(length) > remaining())
            return false;
        QString read(int(length / 2), Qt::Uninitialized);
        for (int i = 0; i < read.size(); ++i) {
            const auto* at = reinterpret_cast<const uchar*>(m_bytes.constData() + m_offset + 2 * i);
            read[i] = QChar(ushort((at[0] << 8) | at[1]));
        }
        m_offset += length;
        *text = read;
        return true;
    }

    bool atEnd() const { return remaining() == 0; }

private:
    qint64 remaining() const { return m_bytes.size() - m_offset; }

    bool readUInt32(quint32* value)
    {
        if (remaining() < 4)
            return false;
        const auto* at = reinterpret_cast<const uchar*>(m_bytes.constData() + m_offset);
        *value = (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
        m_offset += 4;
        return true;
    }

    const QByteArray& m_bytes;
    qint64 m_offset = 0;
};

bool readEntries(const QByteArray& bytes, QMap<QString, QSet<QString>>* entries)
{
    BoundedReader reader(bytes);
    quint32 count = 0;
    // An entry is at least a key length and a set count.
    if (!reader.readCount(&count, 8))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        quint32 size = 0;
        if (!reader.readString(&key) || !reader.readCount(&size, 4))
            return false;
        QSet<QString>& urls = (*entries)[key];
        for (quint32 j = 0; j < size; ++j) {
            QString url;
            if (!reader.readString(&url))
                return false;
            urls.insert(url);
        }
    }
    return true;
}

QString classNameOf(const AbstractResource& resource)
{
    return QString::fromLatin1(resource.metaObject()->className());
}

} // namespace

void ResourceList::add(AbstractResource* resource, int mode)
{
    if (!resource || (mode != AddAny && mode != AddCurrentOfContext))
        return;
    if (mode == AddCurrentOfContext && (resource->isOutdated() || resource->context() != m_context))
        return;
    AbstractResource* root = resource->rootResource();
    const QString contextName = m_context ? m_context->fullName() : QString();
    const FileUrl url = FileUrl::fromContextName(contextName, root->name(), root->version());
    m_entries[classNameOf(*root)].insert(url.relativeTo(m_context).toString());
}

void ResourceList::addAll(const QList<AbstractResource*>& resources, int mode)
{
    for (AbstractResource* resource : resources)
        add(resource, mode);
}

bool ResourceList::contains(AbstractResource* resource) const
{
    if (!resource)
        return false;
    AbstractResource* root = resource->rootResource();
    const auto it = m_entries.constFind(classNameOf(*root));
    if (it == m_entries.constEnd())
        return false;
    return it->contains(FileUrl::fromResource(root).relativeTo(m_context).toString());
}

void ResourceList::save(QIODevice* device) const
{
    if (!device)
        throw save_resource_error("can't save resource list to null device");
    QDataStream stream(device);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << m_entries;
}

void ResourceList::load(QIODevice* device)
{
    m_entries.clear();
    if (!device)
        return;
    if (!readEntries(device->readAll(), &m_entries))
        m_entries.clear();
}

} // namespace Zdk
