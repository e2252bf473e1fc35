// Raw fuzzing of container files: whatever their bytes, opening one and reading
// every entry it holds, as the program opens a project from outside. The HDF5
// library's own parser, whose 1.10 releases over-read and allocate without
// bound on some crafted object headers, first meets the file in the helper
// process (which this build checks with the sanitizers too): a file the
// helper's walk refuses is never opened here, and anything that goes wrong
// here after the walk came through is a gap in the walk.
#include "fuzz/FuzzMemoryArchive.h"
#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/archive/ContainerCheck.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/Hdf5Container.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

QString containerPath()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz_hdf5_container_%1.wmr").arg(QString::number(getpid()));
    return path;
}

// Walks the container with the library's own view of it: every dataset it
// lists is read whole and as a prefix.
void readEveryDataset(const QString& path)
{
    QMutexLocker locker(&Zdk::hdf5::hdf5Mutex());
    const hid_t file = Zdk::hdf5::openFile(path, true);
    if (file < 0)
        return;
    const QStringList paths = Zdk::hdf5::datasetPaths(file);
    for (const QString& entry : paths) {
        if (!Zdk::hdf5::entryPathExists(file, entry))
            continue;
        Zdk::AlignedByteVector bytes;
        Zdk::hdf5::readDataset(file, entry, bytes, Zdk::AbstractArchive::kNoSizeLimit);
        Zdk::hdf5::readDataset(file, entry, bytes, 16);
    }
    Zdk::hdf5::closeFile(file);
}

} // namespace

// HDF5 1.10 loses a few dozen bytes on some failed opens of damaged files (in
// its own error paths, which the archive cannot reach); leaks anywhere else
// are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libhdf5_serial.so\n";
}

// A damaged size field can make the library ask for an impossible block
// (exabytes); the C library answers null, which it handles as an error, so the
// sanitizer must answer the same instead of aborting. Blocks above the
// fuzzer's memory limit are still reported.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(quietMessages),
                               Zdk::setArchiveLogSink([](Zdk::ArchiveLogSeverity, const QString&, const QString&) {}), true);
    (void)quiet;

    const QString path = containerPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const std::optional<QString> refused =
        Zdk::checkContainerInHelper(path, Zdk::HelperLimits{Zdk::Fuzzing::kHelperTimeLimit, Zdk::Fuzzing::kHelperMemoryLimit});
    if (refused) {
        QFile::remove(path);
        return 0;
    }
    try {
        readEveryDataset(path);
        Zdk::Hdf5Archive archive(QUrl::fromLocalFile(path), Zdk::ArchiveAccessMode::ReadOnly);
        if (archive.isValid()) {
            for (const char* entry : {"paint/document.bin", "paint/.zdk_meta/document.bin", "a/b/c.bin", "empty.bin", "a"})
                if (archive.containsPath(QUrl(QString::fromLatin1(entry))))
                    archive.readAll(QUrl(QString::fromLatin1(entry)));
        }
    } catch (const Zdk::external_link_error&) {
    }
    QFile::remove(path);
    return 0;
}
