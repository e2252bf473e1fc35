#pragma once
// The data-stream form of a settings map: exactly the Qt data stream of a
// QVariantMap (big-endian, stream version of Qt 5.15).
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <expected>

namespace Zdk {

enum class SettingsStreamError {
    Truncated,       // the stream ends early or a value is malformed
    TrailingData,    // bytes follow the map
    TooDeep,         // lists and maps nest deeper than settings ever do
    UnsupportedType, // a value type settings cannot hold or this program cannot read
    NotWritable,     // a value that could not be written back as it was read
    Unreadable,      // the device cannot be read
    Unwritable,      // the device did not take the whole stream
};

QString describe(SettingsStreamError error);

QByteArray encodeSettingsStream(const QVariantMap& values);

// Fills `values` from the stream, or refuses it and leaves `values` alone:
// short or corrupt streams, trailing bytes, nesting deeper than a settings
// map needs, and types that need a GUI to be read (images, icons, cursors,
// fonts and the like), and values that would not write back as they were
// read (a date-time in a time zone that does not exist).
std::expected<void, SettingsStreamError> decodeSettingsStream(const QByteArray& bytes, QVariantMap& values);

} // namespace Zdk
