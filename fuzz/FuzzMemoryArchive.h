#pragma once
// Fuzz inputs reach the readers as entries of one registered memory archive,
// "memory:/fuzz/<name>", the way archived files reach them in the program.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/MemoryArchive.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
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

// Limits for a helper process reading a fuzz input: well inside the fuzzer's
// own time-out per input and its memory limit.
inline constexpr std::chrono::seconds kHelperTimeLimit{5};
inline constexpr std::uint64_t kHelperMemoryLimit = std::uint64_t(2) << 30;

} // namespace Zdk::Fuzzing
