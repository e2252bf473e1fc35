#include "zdkqt/SettingsMapStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QVariantHash>
#include <QVariantList>

#include <optional>

namespace Zdk {
namespace {

constexpr int maximumNesting = 64;

class Decoder {
public:
    explicit Decoder(const QByteArray& bytes)
        : bytes_(bytes)
        , stream_(bytes_)
    {
    }

    std::expected<QVariantMap, QString> decode()
    {
        QVariantMap map;
        readMapBody(map, 0);
        if (!error_.isEmpty())
            return std::unexpected(error_);
        if (stream_.status() != QDataStream::Ok)
            return std::unexpected(QStringLiteral("The settings stream is truncated or corrupt"));
        if (!stream_.atEnd())
            return std::unexpected(QStringLiteral("The settings stream has unexpected data after its end"));
        return map;
    }

private:
    bool failed() const { return !error_.isEmpty() || stream_.status() != QDataStream::Ok; }

    void fail(const QString& message)
    {
        if (error_.isEmpty())
            error_ = message;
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
            fail(QStringLiteral("The settings stream nests values too deeply"));
            return {};
        }
        const std::optional<quint32> typeId = peekTypeId();
        if (!typeId) {
            stream_.setStatus(QDataStream::ReadPastEnd);
            return {};
        }
        const bool gui = *typeId >= QMetaType::FirstGuiType && *typeId < QMetaType::User;
        if (gui) {
            fail(QStringLiteral("The settings stream holds a value of type %1, which settings cannot hold").arg(*typeId));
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
        case QMetaType::User:
            return readUserValue();
        default: {
            // Qt writes registered types by name only; a raw number would pick
            // whatever type happens to hold it in this process.
            if (*typeId > QMetaType::User) {
                fail(QStringLiteral("The settings stream holds an unknown value type %1").arg(*typeId));
                return {};
            }
            QVariant value;
            value.load(stream_);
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
            fail(QStringLiteral("The settings stream holds an unknown value type %1").arg(QString::fromLatin1(name)));
            return {};
        }
        QVariant value(id, nullptr);
        if (!QMetaType::load(stream_, id, value.data()))
            fail(QStringLiteral("The settings stream holds a value of type %1 that cannot be read")
                     .arg(QString::fromLatin1(name)));
        return value;
    }

    void skipHeader()
    {
        quint32 typeId = 0;
        qint8 isNull = 0;
        stream_ >> typeId >> isNull;
    }

    QByteArray bytes_;
    QDataStream stream_;
    QString error_;
};

} // namespace

QByteArray encodeSettingsStream(const QVariantMap& values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << values;
    return bytes;
}

std::expected<QVariantMap, QString> decodeSettingsStream(const QByteArray& bytes)
{
    return Decoder(bytes).decode();
}

} // namespace Zdk
