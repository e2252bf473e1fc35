#include "zdkqt/SettingsMap.h"
#include "zdkqt/SettingsMapStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using Zdk::SettingsMap;
using Zdk::SettingsStreamError;

namespace {

QByteArray streamed(const SettingsMap& map)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Zdk::writeSettingsMap(map, buffer).has_value());
    return buffer.data();
}

std::expected<void, Zdk::SettingsStreamError> loadInto(SettingsMap& map, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return map.load(buffer);
}

SettingsMap sample()
{
    SettingsMap map;
    map.setValue(QStringLiteral("export/size"), 2048);
    map.setValue(QStringLiteral("export/name"), QStringLiteral("Ünïcode name"));
    map.setValue(QStringLiteral("flags"), QVariantList{true, 1.5, QStringLiteral("x"), QVariantMap{{QStringLiteral("k"), 3}}});
    map.setValue(QStringLiteral("bytes"), QByteArray("\0\1\2", 3));
    map.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    return map;
}

// A variant of a built-in type as Qt writes it: type id, null flag, payload.
QByteArray variantHeader(quint32 typeId)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << typeId << qint8(0);
    return bytes;
}

QByteArray oneEntryMap(const QByteArray& variant)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(1) << QStringLiteral("k");
    out.writeRawData(variant.constData(), variant.size());
    return bytes;
}

// A date-time as Qt 5.15 streams it, with the time-spec byte `spec` and,
// for the time-zone spec, the zone's name.
QByteArray dateTimeVariant(qint8 spec, const QString& zone = QString())
{
    QByteArray bytes = variantHeader(QMetaType::QDateTime);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << qint64(2459000) << quint32(1000) << spec;
    if (spec == Qt::TimeZone)
        out << zone;
    return bytes;
}

} // namespace

TEST(SettingsMap, KeysAreNormalised)
{
    const std::pair<const char*, const char*> cases[] = {
        {"x//y/", "x/y"}, {"/a//b/", "a/b"}, {"///", ""}, {"a\\b", "a\\b"}, {"Case/Kept", "Case/Kept"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(Zdk::normalizedSettingsKey(QString::fromLatin1(key)), QString::fromLatin1(expected)) << key;

    SettingsMap map;
    map.setValue(QStringLiteral("x//y/"), 1);
    EXPECT_EQ(map.allKeys(), QStringList{QStringLiteral("x/y")});
    EXPECT_EQ(map.value(QStringLiteral("/x/y")), QVariant(1));
    EXPECT_TRUE(map.contains(QStringLiteral("x/y/")));
    EXPECT_EQ(map.value(QStringLiteral("missing"), 7), QVariant(7));
}

TEST(SettingsMap, GroupsPrefixKeysAndOnlyRealChangesMarkModified)
{
    SettingsMap map;
    map.beginGroup(QStringLiteral("g"));
    map.setValue(QStringLiteral("k"), 1);
    map.endGroup();
    EXPECT_EQ(map.allKeys(), QStringList{QStringLiteral("g/k")});
    EXPECT_TRUE(map.isModified());
    map.clearModified();
    map.beginGroup(QStringLiteral("g"));
    map.setValue(QStringLiteral("k"), 1);
    map.setValue(QStringLiteral("absent"), QVariant());
    EXPECT_FALSE(map.isModified());
    map.endGroup();

    map.beginGroup(QStringLiteral("a"));
    map.beginGroup(QString());
    map.endGroup();
    map.beginGroup(QStringLiteral("b/"));
    map.setValue(QStringLiteral("v"), 2);
    map.endGroup();
    map.setValue(QStringLiteral("w"), 3);
    map.endGroup();
    map.endGroup(); // unbalanced: ignored
    map.setValue(QStringLiteral("top"), 4);
    EXPECT_EQ(map.allKeys(), (QStringList{QStringLiteral("a/b/v"), QStringLiteral("a/w"), QStringLiteral("g/k"),
                                          QStringLiteral("top")}));
}

TEST(SettingsMap, RemoveTakesTheStoredKeyExactly)
{
    SettingsMap map;
    map.setValue(QStringLiteral("a"), 1);
    map.clearModified();
    map.remove(QStringLiteral("/a"));
    EXPECT_TRUE(map.contains(QStringLiteral("a")));
    EXPECT_FALSE(map.isModified());
    map.remove(QStringLiteral("a"));
    EXPECT_FALSE(map.contains(QStringLiteral("a")));
    EXPECT_TRUE(map.isModified());
}

TEST(SettingsMap, GroupMapsCopyOneGroupOnly)
{
    SettingsMap map;
    map.setValue(QStringLiteral("presets/p1/size"), 1);
    map.setValue(QStringLiteral("presets/p10/size"), 10);
    const SettingsMap p1 = map.groupMap(QStringLiteral("presets/p1"));
    EXPECT_EQ(p1.allKeys(), QStringList{QStringLiteral("size")});
    EXPECT_FALSE(p1.isModified());

    map.clearModified();
    map.setGroupMap(QStringLiteral("presets/p1"), p1);
    EXPECT_FALSE(map.isModified());

    SettingsMap replacement;
    replacement.setValue(QStringLiteral("format"), QStringLiteral("png"));
    map.setGroupMap(QStringLiteral("presets/p1"), replacement);
    EXPECT_TRUE(map.isModified());
    EXPECT_EQ(map.allKeys(), (QStringList{QStringLiteral("presets/p1/format"), QStringLiteral("presets/p10/size")}));
}

TEST(SettingsMap, StreamFormatIsAQtVariantMap)
{
    EXPECT_EQ(streamed(SettingsMap()), QByteArray(4, '\0'));
    SettingsMap empty;
    empty.setValue(QStringLiteral("x"), 1);
    ASSERT_TRUE(loadInto(empty, QByteArray(4, '\0')).has_value());
    EXPECT_TRUE(empty.allKeys().isEmpty());
    EXPECT_FALSE(empty.isModified());

    SettingsMap two;
    two.setValue(QStringLiteral("a"), 1);
    two.setValue(QStringLiteral("b"), 2);
    const QByteArray bytes = streamed(two);
    EXPECT_LT(bytes.indexOf(QByteArray("\0b", 2)), bytes.indexOf(QByteArray("\0a", 2)));
    QDataStream in(bytes);
    QVariantMap viaQt;
    in >> viaQt;
    EXPECT_EQ(viaQt, two.values());
}

TEST(SettingsMap, RoundTripKeepsValuesAndClearsTheFlag)
{
    const SettingsMap original = sample();
    SettingsMap loaded;
    loaded.beginGroup(QStringLiteral("open"));
    ASSERT_TRUE(loadInto(loaded, streamed(original)).has_value());
    EXPECT_EQ(loaded.values(), original.values());
    EXPECT_FALSE(loaded.isModified());
    loaded.setValue(QStringLiteral("top"), 1);
    EXPECT_TRUE(loaded.contains(QStringLiteral("top")));
    EXPECT_EQ(loaded.allKeys().count(QStringLiteral("top")), 1);
}

TEST(SettingsMap, EveryTruncationIsRefusedAndKeepsTheContent)
{
    const QByteArray bytes = streamed(sample());
    SettingsMap map;
    map.setValue(QStringLiteral("kept"), 42);
    for (int size = 0; size < bytes.size(); ++size) {
        const auto result = loadInto(map, bytes.left(size));
        EXPECT_FALSE(result.has_value()) << "size " << size;
        EXPECT_EQ(map.value(QStringLiteral("kept")), QVariant(42));
    }
}

TEST(SettingsMap, CorruptStreamsAreRefused)
{
    QByteArray deep = QByteArray(4, '\0');
    deep[3] = 1;
    {
        QDataStream out(&deep, QIODevice::WriteOnly | QIODevice::Append);
        out << QStringLiteral("k");
        for (int i = 0; i < 100000; ++i)
            out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        out << quint32(QMetaType::Int) << qint8(0) << qint32(1);
    }
    QByteArray oddString;
    {
        QDataStream out(&oddString, QIODevice::WriteOnly);
        out << quint32(1) << quint32(3);
        oddString.append("abc");
    }
    QByteArray userNamedBuiltin = variantHeader(QMetaType::User);
    {
        QDataStream out(&userNamedBuiltin, QIODevice::WriteOnly | QIODevice::Append);
        out << QByteArray("QVariantList") << quint32(0);
    }
    QByteArray hugeCount;
    {
        QDataStream out(&hugeCount, QIODevice::WriteOnly);
        out << quint32(0xFFFFFFF0);
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        SettingsStreamError error;
    };
    const Case cases[] = {
        {"trailing bytes", QByteArray(4, '\0') + "x", SettingsStreamError::TrailingData},
        {"nested too deep", deep, SettingsStreamError::TooDeep},
        {"odd string length", oddString, SettingsStreamError::Truncated},
        {"image value", oneEntryMap(variantHeader(QMetaType::QImage)), SettingsStreamError::UnsupportedType},
        {"raw user type number", oneEntryMap(variantHeader(QMetaType::User + 5)), SettingsStreamError::UnsupportedType},
        {"builtin under a user name", oneEntryMap(userNamedBuiltin), SettingsStreamError::UnsupportedType},
        {"unknown user type", oneEntryMap(variantHeader(QMetaType::User) + QByteArray("\0\0\0\3abc", 7)),
         SettingsStreamError::UnsupportedType},
        {"count beyond the data", hugeCount, SettingsStreamError::Truncated},
        {"string list count beyond the data", oneEntryMap(variantHeader(QMetaType::QStringList) + QByteArray("\x7f\xff\xff\xff", 4)),
         SettingsStreamError::Truncated},
        {"easing curve", oneEntryMap(variantHeader(QMetaType::QEasingCurve)), SettingsStreamError::UnsupportedType},
        // Found by fuzzing: these opened fine and crashed the next save.
        {"date-time in an unknown zone", oneEntryMap(dateTimeVariant(Qt::TimeZone, QStringLiteral("Nowhere/Zone"))),
         SettingsStreamError::NotWritable},
        {"date-time with time-spec byte -1", oneEntryMap(dateTimeVariant(-1)), SettingsStreamError::NotWritable},
        {"date-time with time-spec byte 7", oneEntryMap(dateTimeVariant(7)), SettingsStreamError::NotWritable},
    };
    for (const auto& [what, bytes, error] : cases) {
        SettingsMap map;
        map.setValue(QStringLiteral("kept"), 1);
        const auto result = loadInto(map, bytes);
        ASSERT_FALSE(result.has_value()) << what;
        EXPECT_EQ(result.error(), error) << what;
        EXPECT_EQ(map.allKeys(), QStringList{QStringLiteral("kept")}) << what;
    }
}

TEST(SettingsMap, DateTimesThatWriteBackLoad)
{
    for (const QByteArray& variant : {dateTimeVariant(Qt::UTC), dateTimeVariant(Qt::LocalTime),
                                      dateTimeVariant(Qt::TimeZone, QStringLiteral("Europe/Paris"))}) {
        SettingsMap map;
        ASSERT_TRUE(loadInto(map, oneEntryMap(variant)).has_value());
        EXPECT_TRUE(map.value(QStringLiteral("k")).toDateTime().isValid());
        SettingsMap again;
        EXPECT_TRUE(loadInto(again, streamed(map)).has_value());
        EXPECT_EQ(again.value(QStringLiteral("k")), map.value(QStringLiteral("k")));
    }
}

TEST(SettingsMap, WriteFailuresAreReported)
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Zdk::writeSettingsMap(sample(), readOnly).has_value());

    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(Zdk::writeSettingsMap(sample(), full).has_value());
}
