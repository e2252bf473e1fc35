// A project file from outside is walked by the helper process before the
// program opens it. The walk against the program's own open of the same file
// (every entry read whole and checked), in the same run: a file of 16
// entries of 64 MiB and 200 small ones, as a painted project holds.
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/ContainerCheck.h"
#include "paintdata/archive/Hdf5Archive.h"
#include "paintdata/archive/Hdf5Container.h"

#include <QMutexLocker>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace Zdk;

struct ProjectFile {
    ProjectFile()
    {
        QMutexLocker locker(&hdf5::hdf5Mutex());
        const hid_t file = hdf5::openFile(path(), false);
        AlignedByteVector large(std::size_t(64) << 20);
        for (std::size_t i = 0; i < large.size(); ++i)
            large.data()[i] = std::uint8_t(i * 131 + 7);
        for (int i = 0; i < 16; ++i)
            hdf5::writeDataset(file, QStringLiteral("layers/large%1.bin").arg(i), large);
        AlignedByteVector small(std::size_t(4096), std::uint8_t(3));
        for (int i = 0; i < 200; ++i)
            hdf5::writeDataset(file, QStringLiteral("paint/.zdk_meta/small%1.bin").arg(i), small);
        hdf5::closeFile(file);
    }

    QString path() const { return folder.path() + QStringLiteral("/project.wmr"); }

    QTemporaryDir folder;
};

const ProjectFile& projectFile()
{
    static const ProjectFile file;
    return file;
}

void BM_OpenAndReadEveryEntry(benchmark::State& state)
{
    ArchiveRegistry registry;
    const QString path = projectFile().path();
    for (auto _ : state) {
        QMutexLocker locker(&hdf5::hdf5Mutex());
        const hid_t file = hdf5::openFile(path, true);
        std::uint64_t bytes = 0;
        for (const QString& entry : hdf5::datasetPaths(file)) {
            AlignedByteVector read;
            if (hdf5::readDataset(file, entry, read, AbstractArchive::kNoSizeLimit) != hdf5::ReadResult::Ok)
                state.SkipWithError("an entry did not read");
            bytes += read.size();
        }
        hdf5::closeFile(file);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_WalkInHelper(benchmark::State& state)
{
    const QString path = projectFile().path();
    for (auto _ : state)
        if (const std::optional<QString> refusal = checkContainerInHelper(path))
            state.SkipWithError(refusal->toStdString().c_str());
}

BENCHMARK(BM_OpenAndReadEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WalkInHelper)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The helper sits beside the program, not beside the benchmark.
const bool helperFound = setenv(Zdk::kHelperPathVariable, ATELION_IMPORT_HELPER, 0) == 0;

} // namespace

BENCHMARK_MAIN();
