#pragma once
// The version of a resource's content: its SHA-1 digest as lower-case hex.

#include <QByteArray>

class QIODevice;

namespace Zdk {

// Reads the device to its end; 40 hexadecimal characters.
QByteArray fileContentDigest(QIODevice* device);
QByteArray contentDigest(const QByteArray& bytes);

} // namespace Zdk
