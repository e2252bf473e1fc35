// The resource system against the plain work underneath it, in one run:
// - looking one resource up among 100k registered ones (microseconds);
// - the loader bringing 10k small resources in on its "Loading Thread",
//   against reading the same files directly, and through the archive layer,
//   on one thread;
// - versioning content through an archive entry (SHA-1 of what the device
//   gives), against a plain SHA-1 of the same bytes in memory.
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "paintdata/resource/FromFileResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceVersion.h"
#include "paintdata/resource/ResourcesLoader.h"
#include "paintdata/resource/ResourcesManager_.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Zdk;

namespace {

// A resource made from one small file, which it reads when loaded.
class SmallFile : public FromFileResource<SmallFile>
{
public:
    SmallFile(const QString& name, const QUrl& url, ResourceContext* context)
        : FromFileResource<SmallFile>(name, "1", url)
    {
        setContext(context);
    }
    QReadWriteLock* contentLock() override { return &m_lock; }
    std::int64_t memoryUsage() const override { return m_bytes.size(); }
    Usages supportedUsages() const override { return TEXTURE; }
    QByteArray bytes() const { return m_bytes; }

protected:
    void doLoad() override
    {
        const FileUrl url = fileUrl();
        ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
        if (device.isOpen())
            m_bytes = device->readAll();
    }
    void doUnload() override { m_bytes.clear(); }

private:
    QReadWriteLock m_lock;
    QByteArray m_bytes;
};

QByteArray randomBytes(qint64 size)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    std::mt19937 random(7);
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

void BM_LookupAmongRegistered(benchmark::State& state)
{
    const int count = int(state.range(0));
    ResourcesManager_& manager = ResourcesManager_::instance();
    ResourceContext* context = manager.createContext(QStringLiteral("bench_lookup"), nullptr, 0, nullptr);
    std::vector<Owner<SmallFile>> owners;
    owners.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        owners.emplace_back(new SmallFile(QStringLiteral("library/textures/t%1.png").arg(i), QUrl(), context));
    std::mt19937 random(1);
    std::vector<FileUrl> urls;
    for (int i = 0; i < 1024; ++i)
        urls.push_back(FileUrl::fromContextName(QStringLiteral("bench_lookup"),
                                                QStringLiteral("library/textures/t%1.png").arg(random() % count), "1"));
    std::size_t next = 0;
    for (auto _ : state) {
        const FileUrl& url = urls[next++ % urls.size()];
        AbstractResource* found = manager.findResource(manager.findContext(url.contextName()), url.path(),
                                                       url.version(), 7);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel("one URL among the registered resources");
    owners.clear();
    manager.destroyContext(context);
}
BENCHMARK(BM_LookupAmongRegistered)->Arg(100000)->Unit(benchmark::kMicrosecond);

struct SmallFiles
{
    explicit SmallFiles(int count)
    {
        archive = std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(folder.path()), ArchiveAccessMode::ReadWrite);
        archive->registerArchive();
        const QByteArray bytes = randomBytes(4096);
        for (int i = 0; i < count; ++i) {
            QFile file(folder.filePath(QStringLiteral("f%1.bin").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    }
    QTemporaryDir folder;
    std::unique_ptr<FileSystemArchive> archive;
};

void BM_LoaderThroughput(benchmark::State& state)
{
    const int count = int(state.range(0));
    SmallFiles files(count);
    ResourcesManager_& manager = ResourcesManager_::instance();
    ResourceContext* context = manager.createContext(QStringLiteral("bench_loader"), files.archive.get(), 0, nullptr);
    ScopedLoadingThread loadingThread;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Owner<SmallFile>> owners;
        owners.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            owners.emplace_back(new SmallFile(QStringLiteral("f%1").arg(i),
                                              QUrl(QStringLiteral("/f%1.bin").arg(i)), context));
        state.ResumeTiming();
        for (auto& owner : owners)
            owner->requestLoad();
        manager.loader()->flush();
        state.PauseTiming();
        if (!owners.back()->isLoaded())
            state.SkipWithError("not loaded");
        owners.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * 4096);
    manager.destroyContext(context);
}
BENCHMARK(BM_LoaderThroughput)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFilesDirectly(benchmark::State& state)
{
    const int count = int(state.range(0));
    SmallFiles files(count);
    for (auto _ : state) {
        qint64 total = 0;
        for (int i = 0; i < count; ++i) {
            QFile file(files.folder.filePath(QStringLiteral("f%1.bin").arg(i)));
            file.open(QIODevice::ReadOnly);
            total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * 4096);
    state.SetLabel("reference");
}
BENCHMARK(BM_ReadFilesDirectly)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same reads through the archive layer on one thread: what the loader
// adds beyond the archive is the difference to BM_LoaderThroughput.
void BM_ReadThroughArchive(benchmark::State& state)
{
    const int count = int(state.range(0));
    SmallFiles files(count);
    for (auto _ : state) {
        qint64 total = 0;
        for (int i = 0; i < count; ++i) {
            ArchiveDevice device(files.archive.get(), files.archive->entryUrl(QUrl(QStringLiteral("f%1.bin").arg(i))),
                                 QIODevice::ReadOnly);
            total += device->readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * 4096);
    state.SetLabel("reference through the archive");
}
BENCHMARK(BM_ReadThroughArchive)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionThroughArchive(benchmark::State& state)
{
    const qint64 size = state.range(0) << 20;
    QTemporaryDir folder;
    FileSystemArchive archive(QUrl::fromLocalFile(folder.path()), ArchiveAccessMode::ReadWrite);
    {
        QFile file(folder.filePath(QStringLiteral("content.bin")));
        file.open(QIODevice::WriteOnly);
        file.write(randomBytes(size));
    }
    const QUrl entry = archive.entryUrl(QUrl(QStringLiteral("content.bin")));
    for (auto _ : state) {
        ArchiveDevice device(&archive, entry, QIODevice::ReadOnly);
        benchmark::DoNotOptimize(computeVersion(device));
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_VersionThroughArchive)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_PlainSha1(benchmark::State& state)
{
    const QByteArray bytes = randomBytes(state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel("reference");
}
BENCHMARK(BM_PlainSha1)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ArchiveRegistry archives;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
