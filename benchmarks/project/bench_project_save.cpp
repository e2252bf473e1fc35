// Full save, incremental save after one changed entry, and open of a project
// of N entries of 4096x4096 RGBA8 (64 MiB each), against a plain copy of the
// same bytes. Usage: bench_project_save [--entries=N] [benchmark flags].
#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "kxapplicationstate/IProjectDocument.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveRegistry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Zdk;

constexpr qsizetype kEntryBytes = qsizetype(4096) * 4096 * 4;
int entryCount = 50;
// Bytes the documents handed to the archive, over all saves so far.
qint64 documentBytesSaved = 0;

class ImageDocument : public IProjectDocument {
public:
    explicit ImageDocument(int index)
        : entry_(QStringLiteral("images/%1.rgba").arg(index))
        , pixels_(kEntryBytes, char(index))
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

void BM_IncrementalSaveOneChange(benchmark::State& state)
{
    Fixture fixture;
    fixture.project->save(fixture.path(), FULL);
    const qint64 savedBefore = documentBytesSaved;
    for (auto _ : state) {
        fixture.documents.front()->touch();
        if (!fixture.project->save(QString(), INCREMENTAL))
            state.SkipWithError("save failed");
    }
    // The file is copied in one piece first; only the changed document is written again.
    state.counters["document_bytes_per_save"] = double(documentBytesSaved - savedBefore) / double(state.iterations());
    state.counters["file_bytes"] = double(QFileInfo(fixture.path()).size());
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture.path()).size());
}

void BM_Open(benchmark::State& state)
{
    Fixture fixture;
    fixture.project->save(fixture.path(), FULL);
    fixture.project.reset(new KxPaintProject(KxPaintProject::NewInMemory{}, QStringLiteral("other"), nullptr));
    for (auto _ : state) {
        KxPaintProject opened(KxPaintProject::Open{}, fixture.path(), nullptr);
        std::int64_t read = 0;
        for (int i = 0; i < entryCount; ++i) {
            auto bytes = opened.archive()->readAll(QUrl(QStringLiteral("images/%1.rgba").arg(i)));
            read += bytes ? std::int64_t(bytes->bytes().size()) : 0;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * entryCount * kEntryBytes);
}

// The reference: writing and syncing the same bytes to a plain file.
void BM_PlainFileCopyReference(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray pixels(kEntryBytes, 'x');
    for (auto _ : state) {
        QFile file(dir.filePath(QStringLiteral("plain.bin")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; i < entryCount; ++i)
            file.write(pixels);
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * entryCount * kEntryBytes);
}

BENCHMARK(BM_PlainFileCopyReference)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_IncrementalSaveOneChange)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            entryCount = std::max(1, std::atoi(argv[i] + 10));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    QCoreApplication app(restCount, rest.data());
    ArchiveRegistry registry;
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
