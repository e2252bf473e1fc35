#pragma once
// Versions of resource content, and the rule a version must follow before it
// may name an archive entry ("resources/<version>").

#include <QByteArray>

class QIODevice;

namespace Zdk {

class ArchiveDevice;

// The SHA-1 digest of the content as 40 lower-case hexadecimal characters.
// The device is read from its position to its end.
QByteArray computeVersion(QIODevice* device);
QByteArray computeVersion(const QByteArray& bytes);
QByteArray computeVersion(ArchiveDevice& device);

// Whether the version has a form the program writes: a SHA-1 digest (40
// lower-case hexadecimal characters) or a decimal structural hash, optionally
// followed by "." and a kind word of letters and digits. Versions read from
// projects, presets or scripts pass this before they name an entry, so that
// none can climb out of "resources/" or name another entry.
bool isStorableVersion(const QByteArray& version);

} // namespace Zdk
