#include "zdkqt/SettingsMapStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QTimeZone>
#include <QVariantHash>
#include <QVariantList>

#include <optional>

namespace Zdk {
namespace {

constexpr int maximumNesting = 64;

// Values Qt reads without nesting and without allocating ahead of the data.
// Everything else a settings map never holds: GUI types (images, icons,
// cursors, fonts) need an application to be read, and some other types
// allocate what their stream announces before reading it.
bool isPlainValueType(quint32 typeId)
{
    switch (typeId) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QBitArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QLocale:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QRegExp:
    case QMetaType::QRegularExpression:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return true;
    default:
        return false;
    }
}

QByteArray encodedValue(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Whether a decoded value writes back and reads again as itself: whatever a
// project's settings hold is written again at the next save, and a value that
// cannot be is refused now, with the stream it came in. Qt crashes writing a
// date-time whose time zone is unknown, so that one is told apart first.
bool writesBack(const QVariant& value)
{
    if (value.userType() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.timeSpec() == Qt::TimeZone && !dateTime.timeZone().isValid())
            return false;
    }
    const QByteArray written = encodedValue(value);
    QDataStream reading(written);
    QVariant again;
    reading >> again;
    return reading.status() == QDataStream::Ok && reading.atEnd() && encodedValue(again) == written;
}

class Decoder {
public:
    explicit Decoder(const QByteArray& bytes)
        : bytes_(bytes)
        , stream_(bytes_)
    {
    }

    std::expected<void, SettingsStreamError> decode(QVariantMap& values)
    {
        QVariantMap map;
        readMapBody(map, 0);
        if (error_)
            return std::unexpected(*error_);
        if (stream_.status() != QDataStream::Ok)
            return std::unexpected(SettingsStreamError::Truncated);
        if (!stream_.atEnd())
            return std::unexpected(SettingsStreamError::TrailingData);
        values = std::move(map);
        return {};
    }

private:
    bool failed() const { return error_ || stream_.status() != QDataStream::Ok; }

    void fail(SettingsStreamError error)
    {
        if (!error_)
            error_ = error;
    }

    std::optional<quint32> peekTypeId()
    {
        const QByteArray next = stream_.device()->peek(4);
        if (next.size() < 4)
            return std::nullopt;
        return (quint32(quint8(next[0])) << 24) | (quint32(quint8(next[1])) << 16) | (quint32(quint8(next[2])) << 8)
               | quint32(quint8(next[3]));
    }

    template <typename Map>
    void readMapBody(Map& map, int depth)
    {
        quint32 count = 0;
        stream_ >> count;
        for (quint32 i = 0; i < count && !failed(); ++i) {
            QString key;
            stream_ >> key;
            QVariant value = readVariant(depth + 1);
            if (!failed())
                map.insert(key, value);
        }
    }

    QVariant readVariant(int depth)
    {
        if (depth > maximumNesting) {
            fail(SettingsStreamError::TooDeep);
            return {};
        }
        const std::optional<quint32> typeId = peekTypeId();
        if (!typeId) {
            stream_.setStatus(QDataStream::ReadPastEnd);
            return {};
        }
        // Containers are read here so that their nesting stays bounded; every
        // other value is Qt's own encoding.
        switch (*typeId) {
        case QMetaType::QVariantList: {
            skipHeader();
            QVariantList list;
            quint32 count = 0;
            stream_ >> count;
            for (quint32 i = 0; i < count && !failed(); ++i) {
                QVariant item = readVariant(depth + 1);
                if (!failed())
                    list.append(item);
            }
            return list;
        }
        case QMetaType::QVariantMap: {
            skipHeader();
            QVariantMap map;
            readMapBody(map, depth);
            return map;
        }
        case QMetaType::QVariantHash: {
            skipHeader();
            QVariantHash hash;
            readMapBody(hash, depth);
            return hash;
        }
        case QMetaType::QVariant: {
            skipHeader();
            return readVariant(depth + 1);
        }
        case QMetaType::QStringList: {
            skipHeader();
            return QStringList(readList<QString>());
        }
        case QMetaType::QByteArrayList: {
            skipHeader();
            return QVariant::fromValue(readList<QByteArray>());
        }
        case QMetaType::User:
            return readUserValue();
        default: {
            if (!isPlainValueType(*typeId)) {
                fail(SettingsStreamError::UnsupportedType);
                return {};
            }
            QVariant value;
            value.load(stream_);
            if (!failed() && !writesBack(value))
                fail(SettingsStreamError::NotWritable);
            return value;
        }
        }
    }

    QVariant readUserValue()
    {
        skipHeader();
        QByteArray name;
        stream_ >> name;
        if (failed())
            return {};
        const int id = QMetaType::type(name.constData());
        // Built-in types never travel under a name; read that way they would
        // bypass the nesting bound.
        if (id < QMetaType::User) {
            fail(SettingsStreamError::UnsupportedType);
            return {};
        }
        QVariant value(id, nullptr);
        if (!QMetaType::load(stream_, id, value.data()))
            fail(SettingsStreamError::UnsupportedType);
        else if (!failed() && !writesBack(value))
            fail(SettingsStreamError::NotWritable);
        return value;
    }

    // Qt reserves room for a list's announced count before reading it, so a
    // forged count would ask for gigabytes; grow only with what is read.
    template <typename T>
    QList<T> readList()
    {
        QList<T> list;
        quint32 count = 0;
        stream_ >> count;
        for (quint32 i = 0; i < count && !failed(); ++i) {
            T item;
            stream_ >> item;
            if (!failed())
                list.append(item);
        }
        return list;
    }

    void skipHeader()
    {
        quint32 typeId = 0;
        qint8 isNull = 0;
        stream_ >> typeId >> isNull;
    }

    QByteArray bytes_;
    QDataStream stream_;
    std::optional<SettingsStreamError> error_;
};

} // namespace

QByteArray encodeSettingsStream(const QVariantMap& values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << values;
    return bytes;
}

std::expected<void, SettingsStreamError> decodeSettingsStream(const QByteArray& bytes, QVariantMap& values)
{
    return Decoder(bytes).decode(values);
}

QString describe(SettingsStreamError error)
{
    switch (error) {
    case SettingsStreamError::Truncated:
        return QStringLiteral("The settings stream is truncated or corrupt");
    case SettingsStreamError::TrailingData:
        return QStringLiteral("The settings stream has unexpected data after its end");
    case SettingsStreamError::TooDeep:
        return QStringLiteral("The settings stream nests values too deeply");
    case SettingsStreamError::UnsupportedType:
        return QStringLiteral("The settings stream holds a value of a type settings cannot hold");
    case SettingsStreamError::NotWritable:
        return QStringLiteral("The settings stream holds a value that cannot be written back");
    case SettingsStreamError::Unreadable:
        return QStringLiteral("The settings cannot be read");
    case SettingsStreamError::Unwritable:
        return QStringLiteral("The settings could not be written");
    }
    return {};
}

} // namespace Zdk
