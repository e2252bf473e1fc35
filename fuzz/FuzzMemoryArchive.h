#pragma once
// Fuzz inputs reach the readers as entries of one registered memory archive,
// "memory:/fuzz/<name>", the way archived files reach them in the program.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace Zdk::Fuzzing {

// Stores the bytes as the entry and returns its URL.
inline QUrl putInMemoryArchive(const QString& name, const std::uint8_t* data, std::size_t size)
{
    static ArchiveRegistry registry;
    static ByteArrayMemoryArchive memory(QStringLiteral("fuzz"));
    static const bool registered = memory.registerArchive();
    (void)registered;
    memory.setBuffer(name, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return QUrl(QStringLiteral("memory:/fuzz/") + name);
}

} // namespace Zdk::Fuzzing
