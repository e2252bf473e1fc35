// Saving and opening a project of N entries of M MiB (by default 16 entries of
// 4096x4096 RGBA8, 64 MiB each), each side of a comparison measured the same
// way: saves sync their file and folder, so the reference writes the same
// bytes to a plain file and syncs it too; a project's entries are read as a
// list, or one by one, against a plain read of the same bytes into fresh
// buffers held as long, both from the page cache, or both from the device
// with --cold.
// Incremental saves report the file size after each save and its ratio to
// what a full save writes.
//
// Usage: bench_project_save [--entries=N] [--entry-mib=M] [--cold] [benchmark flags]
// The files go to the temporary folder (TMPDIR); a run needs about three
// times N x M of free space there.
#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "kxapplicationstate/IProjectDocument.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "zdkqt/AlignedByteVector.h"
#include "zdkqt/helperprocess/HelperProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace Zdk;

int entryCount = 16;
qsizetype entryBytes = qsizetype(64) << 20;
bool cold = false;
// Bytes the documents handed to the archive, over all saves so far.
qint64 documentBytesSaved = 0;

QString entryName(int index)
{
    return QStringLiteral("images/%1.rgba").arg(index);
}

class ImageDocument : public IProjectDocument {
public:
    explicit ImageDocument(int index)
        : entry_(entryName(index))
        , pixels_(entryBytes, char(index))
    {
    }
    QString displayName() const override { return entry_; }
    State state() const override { return State{modified_ ? State::Modified : State::Unchanged}; }
    void save(AbstractArchive*, AbstractArchive* target) override
    {
        ArchiveDevice device = openArchiveEntryForWrite(target, entry_);
        device->write(pixels_);
        device.close();
        documentBytesSaved += pixels_.size();
    }
    void relocate(AbstractArchive* archive) override
    {
        requireArchiveEntry(archive, entry_);
        modified_ = false;
    }
    void touch()
    {
        pixels_[0] = char(pixels_[0] + 1);
        modified_ = true;
    }
    const QByteArray& pixels() const { return pixels_; }

private:
    QString entry_;
    QByteArray pixels_;
    bool modified_ = true;
};

struct Fixture {
    Fixture()
    {
        for (int i = 0; i < entryCount; ++i)
            documents.push_back(std::make_unique<ImageDocument>(i));
        project = std::make_unique<KxPaintProject>(KxPaintProject::NewInMemory{}, QStringLiteral("bench"), nullptr);
        for (auto& document : documents)
            project->addDocument(document.get());
    }
    ~Fixture()
    {
        for (auto& document : documents)
            project->removeDocument(document.get());
    }
    QString path() const { return dir.filePath(QStringLiteral("bench.wmr")); }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<ImageDocument>> documents;
    std::unique_ptr<KxPaintProject> project;
};

int openOrThrow(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.toStdString());
    return fd;
}

// Drops the file's pages from the page cache (they are clean once synced),
// so that the next read comes from the device.
void evictFromCache(const QString& path)
{
    const int fd = openOrThrow(path, O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            throw std::runtime_error("write failed");
        data += written;
        size -= std::size_t(written);
    }
}

// The reference of a save: the documents' bytes written to a new plain file,
// which is then synced, as a save syncs its file.
void BM_PlainWriteSyncedReference(benchmark::State& state)
{
    Fixture fixture;
    const QString path = fixture.dir.filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        const int fd = openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC);
        for (const auto& document : fixture.documents)
            writeAll(fd, document->pixels().constData(), std::size_t(document->pixels().size()));
        if (::fsync(fd) != 0)
            state.SkipWithError("sync failed");
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * entryCount * entryBytes);
}

void BM_FullSave(benchmark::State& state)
{
    Fixture fixture;
    const qint64 savedBefore = documentBytesSaved;
    for (auto _ : state)
        if (!fixture.project->save(fixture.path(), FULL))
            state.SkipWithError("save failed");
    state.counters["document_bytes_per_save"] = double(documentBytesSaved - savedBefore) / double(state.iterations());
    state.counters["file_bytes"] = double(QFileInfo(fixture.path()).size());
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture.path()).size());
}

// Ten saves in a row, each after one entry changed: the file size after each
// save, and the last one against what a full save wrote.
void BM_IncrementalSaveOneChange(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.project->save(fixture.path(), FULL))
        state.SkipWithError("full save failed");
    const qint64 fullSize = QFileInfo(fixture.path()).size();
    const qint64 savedBefore = documentBytesSaved;
    int saves = 0;
    for (auto _ : state) {
        fixture.documents.front()->touch();
        if (!fixture.project->save(QString(), INCREMENTAL))
            state.SkipWithError("save failed");
        ++saves;
        state.counters[(saves < 10 ? "file_bytes_after_save_0" : "file_bytes_after_save_") + std::to_string(saves)] =
            double(QFileInfo(fixture.path()).size());
    }
    state.counters["document_bytes_per_save"] = double(documentBytesSaved - savedBefore) / double(state.iterations());
    state.counters["full_save_file_bytes"] = double(fullSize);
    state.counters["file_bytes"] = double(QFileInfo(fixture.path()).size());
    state.counters["file_size_vs_full_save"] = double(QFileInfo(fixture.path()).size()) / double(fullSize);
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture.path()).size());
}

// A saved project of the fixture's entries, and a plain file of the same bytes.
struct SavedProject {
    SavedProject()
    {
        if (!fixture.project->save(fixture.path(), FULL))
            throw std::runtime_error("save failed");
        fixture.project.reset(new KxPaintProject(KxPaintProject::NewInMemory{}, QStringLiteral("other"), nullptr));
        const int fd = openOrThrow(plainPath(), O_WRONLY | O_CREAT | O_TRUNC);
        for (const auto& document : fixture.documents)
            writeAll(fd, document->pixels().constData(), std::size_t(document->pixels().size()));
        ::fsync(fd);
        ::close(fd);
        for (int i = 0; i < entryCount; ++i)
            urls.append(QUrl(entryName(i)));
    }
    QString plainPath() const { return fixture.dir.filePath(QStringLiteral("plain.bin")); }
    void prepareRead()
    {
        if (cold) {
            evictFromCache(fixture.path());
            evictFromCache(plainPath());
        }
    }

    Fixture fixture;
    QList<QUrl> urls;
};

// Opens the saved project in each iteration and reads its entries with
// `read`, which returns how many bytes it got.
template <class Read>
void openAndRead(benchmark::State& state, Read read)
{
    SavedProject saved;
    for (auto _ : state) {
        state.PauseTiming();
        saved.prepareRead();
        state.ResumeTiming();
        KxPaintProject opened(KxPaintProject::Open{}, saved.fixture.path(), nullptr);
        if (read(*opened.archive(), saved.urls) != std::int64_t(entryCount) * entryBytes)
            state.SkipWithError("entries missing");
    }
    state.SetBytesProcessed(state.iterations() * entryCount * entryBytes);
}

std::int64_t byteCount(const std::optional<SharedAlignedBuffer>& bytes)
{
    return bytes ? std::int64_t(bytes->bytes().size()) : 0;
}

void BM_OpenAndReadEntries(benchmark::State& state)
{
    openAndRead(state, [](const AbstractArchive& archive, const QList<QUrl>& urls) {
        std::int64_t read = 0;
        for (const auto& bytes : archive.readAll(urls))
            read += byteCount(bytes);
        return read;
    });
}

// Opening alone: the part of the reads above that does not depend on how the
// entries are read (the open has the helper program walk the file first).
void BM_OpenOnly(benchmark::State& state)
{
    openAndRead(state, [](const AbstractArchive&, const QList<QUrl>&) { return std::int64_t(entryCount) * entryBytes; });
}
// The same entries read one by one, each checked before the next is read.
void BM_OpenAndReadEntriesOneByOne(benchmark::State& state)
{
    openAndRead(state, [](const AbstractArchive& archive, const QList<QUrl>& urls) {
        std::int64_t read = 0;
        for (const QUrl& url : urls)
            read += byteCount(archive.readAll(url));
        return read;
    });
}

// The reference of a read: the same bytes from a plain file, one entry after
// the other into a fresh aligned buffer each, as the container hands them
// out; all kept until the end, as a list read keeps them, or each dropped
// before the next is read.
void plainRead(benchmark::State& state, bool keepAll)
{
    SavedProject saved;
    for (auto _ : state) {
        state.PauseTiming();
        saved.prepareRead();
        state.ResumeTiming();
        const int fd = openOrThrow(saved.plainPath(), O_RDONLY);
        std::vector<AlignedByteVector> kept;
        for (int i = 0; i < entryCount; ++i) {
            AlignedByteVector block(static_cast<std::size_t>(entryBytes));
            std::size_t done = 0;
            while (done < block.size()) {
                const ssize_t count = ::read(fd, block.data() + done, block.size() - done);
                if (count <= 0) {
                    state.SkipWithError("read failed");
                    break;
                }
                done += std::size_t(count);
            }
            benchmark::DoNotOptimize(block.data());
            if (keepAll)
                kept.push_back(std::move(block));
        }
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * entryCount * entryBytes);
}

void BM_PlainReadReference(benchmark::State& state)
{
    plainRead(state, true);
}

void BM_PlainReadReferenceOneByOne(benchmark::State& state)
{
    plainRead(state, false);
}

BENCHMARK(BM_PlainWriteSyncedReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IncrementalSaveOneChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainReadReference)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenAndReadEntries)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainReadReferenceOneByOne)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenAndReadEntriesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            entryCount = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--entry-mib=", 12) == 0)
            entryBytes = qsizetype(std::max(1, std::atoi(argv[i] + 12))) << 20;
        else if (std::strcmp(argv[i], "--cold") == 0)
            cold = true;
        else
            rest.push_back(argv[i]);
    }
    // Opening a project has the helper program check the file first.
    setenv(Zdk::kHelperPathVariable, ATELION_IMPORT_HELPER, 0);
    int restCount = int(rest.size());
    QCoreApplication app(restCount, rest.data());
    ArchiveRegistry registry;
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
