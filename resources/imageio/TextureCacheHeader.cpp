#include "resources/imageio/TextureCacheHeader.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <optional>

namespace Zdk::TextureCacheHeader {

namespace {

// Generous bounds: a header has a dozen entries with short keys and values.
constexpr quint32 kMaxEntries = 256;
constexpr quint32 kMaxStringBytes = 4096;

template <class T>
std::optional<T> readBigEndian(QIODevice& device)
{
    char bytes[sizeof(T)];
    if (device.read(bytes, sizeof(T)) != qint64(sizeof(T)))
        return std::nullopt;
    return qFromBigEndian<T>(bytes);
}

// A QString: byte count (all ones for a null string), then UTF-16 big-endian.
std::optional<QString> readString(QIODevice& device)
{
    const auto bytes = readBigEndian<quint32>(device);
    if (!bytes)
        return std::nullopt;
    if (*bytes == 0xFFFFFFFFu)
        return QString();
    if (*bytes > kMaxStringBytes || *bytes % 2 != 0)
        return std::nullopt;
    QByteArray raw(int(*bytes), Qt::Uninitialized);
    if (device.read(raw.data(), raw.size()) != raw.size())
        return std::nullopt;
    QString text(raw.size() / 2, Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromBigEndian<quint16>(raw.constData() + 2 * i));
    return text;
}

std::optional<QVariant> readValue(QIODevice& device)
{
    const auto type = readBigEndian<quint32>(device);
    const auto isNull = readBigEndian<quint8>(device);
    if (!type || !isNull)
        return std::nullopt;
    switch (*type) {
    case QMetaType::Int:
        if (const auto v = readBigEndian<qint32>(device))
            return QVariant(*v);
        break;
    case QMetaType::UInt:
        if (const auto v = readBigEndian<quint32>(device))
            return QVariant(*v);
        break;
    case QMetaType::LongLong:
        if (const auto v = readBigEndian<qint64>(device))
            return QVariant(*v);
        break;
    case QMetaType::ULongLong:
        if (const auto v = readBigEndian<quint64>(device))
            return QVariant(*v);
        break;
    case QMetaType::QString:
        if (const auto v = readString(device))
            return QVariant(*v);
        break;
    default: break;
    }
    return std::nullopt;
}

} // namespace

bool write(QIODevice& device, const QVariantMap& header)
{
    QDataStream stream(&device);
    stream << header;
    return stream.status() == QDataStream::Ok;
}

QVariantMap read(QIODevice& device)
{
    const auto count = readBigEndian<quint32>(device);
    if (!count || *count > kMaxEntries)
        return {};
    QVariantMap header;
    for (quint32 i = 0; i < *count; ++i) {
        const auto key = readString(device);
        if (!key)
            return {};
        const auto value = readValue(device);
        if (!value)
            return {};
        header.insert(*key, *value);
    }
    return header;
}

} // namespace Zdk::TextureCacheHeader
