// Damaged containers: a small container is written once by the archive, then
// every input flips bytes of its entries' stored bytes, checksums and declared
// lengths (the parts a bad disk, a bad transfer or a hostile edit change while
// the file still parses). Whatever is flipped, the archive must hand out
// exactly the bytes that were written, or nothing (read one by one or as a
// list): never damaged data, never a crash, never an allocation beyond the
// file.
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/Hdf5Container.h"
#include "zdkqt/MurmurHash.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Entry {
    const char* path;
    QByteArray bytes;
};

// A byte range of the base container that damage may hit.
struct Region {
    qint64 offset;
    qint64 length;
};

struct Base {
    QString path;
    QByteArray file;
    std::vector<Entry> entries;
    std::vector<Region> regions;
};

QByteArray bigEndian(std::uint64_t value)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[7 - i] = char(value >> (8 * i));
    return bytes;
}

QByteArray littleEndian(std::uint64_t value)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

void addEveryMatch(Base& base, const QByteArray& pattern)
{
    for (int at = base.file.indexOf(pattern); at >= 0; at = base.file.indexOf(pattern, at + 1))
        base.regions.push_back({at, pattern.size()});
}

Base makeBase()
{
    Base base;
    base.path = QDir::tempPath() + QStringLiteral("/fuzz_hdf5_container_%1.wmr").arg(getpid());
    QByteArray document;
    for (int i = 0; i < 300; ++i)
        document.append(char(i * 37 + 11));
    base.entries = {{"paint/document.bin", document}, {"a/b/c.bin", QByteArray("hello container")}, {"empty.bin", QByteArray()}};
    {
        QFile::remove(base.path);
        Zdk::Hdf5Archive archive(QUrl::fromLocalFile(base.path), Zdk::ArchiveAccessMode::ReadWrite);
        if (!archive.isValid())
            std::abort();
        for (const Entry& entry : base.entries) {
            QIODevice* device = archive.open(QUrl(QString::fromLatin1(entry.path)), QIODevice::WriteOnly);
            if (!device || device->write(entry.bytes) != entry.bytes.size() || !archive.closeEntry(device))
                std::abort();
        }
    }
    QFile file(base.path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    base.file = file.readAll();

    for (const Entry& entry : base.entries) {
        // The stored bytes, the checksum words (big-endian in the file) and
        // the declared extent and maximum extent (little-endian lengths).
        if (!entry.bytes.isEmpty())
            addEveryMatch(base, entry.bytes);
        std::uint64_t hash[2] = {0, 0};
        if (!entry.bytes.isEmpty())
            Zdk::murmurHash3_x64_128(entry.bytes.constData(), std::uint64_t(entry.bytes.size()), Zdk::kContentHashSeed, hash);
        addEveryMatch(base, bigEndian(hash[0]) + bigEndian(hash[1]));
        if (!entry.bytes.isEmpty())
            addEveryMatch(base, littleEndian(std::uint64_t(entry.bytes.size())) + littleEndian(std::uint64_t(entry.bytes.size())));
    }
    if (base.regions.size() < 2 * base.entries.size())
        std::abort();
    return base;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(quietMessages),
                               Zdk::setArchiveLogSink([](Zdk::ArchiveLogSeverity, const QString&, const QString&) {}), true);
    (void)quiet;
    static const Base base = makeBase();

    // Each group of four input bytes XORs one byte: region, offset (two
    // bytes), mask.
    QByteArray damaged = base.file;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const Region& region = base.regions[data[i] % base.regions.size()];
        const qint64 offset = region.offset + ((data[i + 1] | (data[i + 2] << 8)) % region.length);
        damaged[int(offset)] = char(damaged[int(offset)] ^ data[i + 3]);
    }
    {
        QFile file(base.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(damaged);
    }

    Zdk::Hdf5Archive archive(QUrl::fromLocalFile(base.path), Zdk::ArchiveAccessMode::ReadOnly);
    if (!archive.isValid())
        return 0;
    QList<QUrl> urls;
    for (const Entry& entry : base.entries)
        urls.append(QUrl(QString::fromLatin1(entry.path)));
    // The same entries read as a list, each checked while the next is read.
    const auto list = archive.readAll(urls);
    for (std::size_t i = 0; i < base.entries.size(); ++i) {
        if (list[i] && QByteArray(reinterpret_cast<const char*>((*list[i])->data()), int((*list[i])->size()))
                           != base.entries[i].bytes)
            std::abort();
    }
    for (const Entry& entry : base.entries) {
        const QUrl url(QString::fromLatin1(entry.path));
        if (const auto read = archive.readAll(url)) {
            const QByteArray bytes(reinterpret_cast<const char*>((*read)->data()), int((*read)->size()));
            if (bytes != entry.bytes)
                std::abort();
        }
        if (QIODevice* device = archive.open(url, QIODevice::ReadOnly)) {
            if (device->readAll() != entry.bytes)
                std::abort();
            archive.closeEntry(device);
        }
        // A prefix is not checked against the checksum, but never exceeds
        // what was asked for.
        if (const auto prefix = archive.readAll(url, 4); prefix && (*prefix)->size() > 4)
            std::abort();
    }
    return 0;
}
