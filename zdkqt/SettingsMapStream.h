#pragma once
// The data-stream form of a settings map: exactly the Qt data stream of a
// QVariantMap (big-endian, stream version of Qt 5.15).
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <expected>

namespace Zdk {

QByteArray encodeSettingsStream(const QVariantMap& values);

// Refuses short or corrupt streams, trailing bytes, nesting deeper than a
// settings map needs, and types that need a GUI to be read (images, icons,
// cursors, fonts and the like).
std::expected<QVariantMap, QString> decodeSettingsStream(const QByteArray& bytes);

} // namespace Zdk
