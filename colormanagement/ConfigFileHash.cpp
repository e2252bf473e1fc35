#include "colormanagement/ConfigFileHash.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace Zdk {

namespace {

// The bytes as the text-mode read that first computed these hashes gave them:
// each carriage return and line feed pair one line feed, the buffer kept at
// the file's size with zeros after the text.
QByteArray textModeContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = file.readAll();
    QByteArray content(raw.size(), '\0');
    int length = 0;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        content[length++] = raw[i];
    }
    return content;
}

} // namespace

QString fileContentHash(const QString& path)
{
    constexpr std::uint64_t m = 0xC6A4A7935BD1E995ull;
    std::uint64_t h = 0;
    for (const char byte : textModeContent(path)) {
        std::uint64_t k = std::uint64_t(std::int64_t(static_cast<signed char>(byte))) * m;
        k ^= k >> 47;
        k *= m;
        h ^= k;
        h *= m;
        h += 0xE6546B64ull;
    }
    return QString::number(std::uint32_t(h));
}

QString configFileHash(const QString& path)
{
    return QFileInfo(path).isFile() ? fileContentHash(path) : QString();
}

} // namespace Zdk
