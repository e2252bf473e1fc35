// Project containers against plain files: writing and reading N entries of
// M MiB through the HDF5 archive (checksums, groups, chunked datasets), one by
// one and as a list, and the same bytes written and read sequentially with a
// plain file, in the same run; also the checksum alone, which bounds how fast
// a read that checks one entry before reading the next can get.
// Arguments: entry count, entry size in MiB.
#include "paintdata/archive/Hdf5Archive.h"
#include "zdkqt/AlignedByteVector.h"
#include "zdkqt/MurmurHash.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;

const Zdk::AlignedByteVector& entryBytes(std::int64_t size)
{
    static Zdk::AlignedByteVector bytes;
    if (std::int64_t(bytes.size()) != size) {
        bytes.resize(std::size_t(size));
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t word = random();
            std::memcpy(bytes.data() + i, &word, 8);
        }
    }
    return bytes;
}

QString benchPath(const char* name)
{
    return QDir::tempPath() + QStringLiteral("/bench_archive_%1").arg(QLatin1String(name));
}

QUrl entryUrl(std::int64_t index)
{
    return QUrl(QStringLiteral("layers/%1/data.bin").arg(index));
}

void writeContainer(const QString& path, std::int64_t count, const Zdk::AlignedByteVector& bytes)
{
    QFile::remove(path);
    // Laid out as a save lays out a project file.
    Zdk::Hdf5Archive archive(QUrl::fromLocalFile(path), Zdk::ArchiveAccessMode::ReadWrite, Zdk::hdf5::WritePattern::WholeFile);
    if (!archive.isValid())
        throw std::runtime_error("container not created");
    for (std::int64_t i = 0; i < count; ++i) {
        QIODevice* device = archive.open(entryUrl(i), QIODevice::WriteOnly);
        if (!device || device->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())
            || !archive.closeEntry(device))
            throw std::runtime_error("entry not written");
    }
}

void writePlain(const QString& path, std::int64_t count, const Zdk::AlignedByteVector& bytes)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("file not created");
    for (std::int64_t i = 0; i < count; ++i)
        if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
            throw std::runtime_error("block not written");
}

void setThroughput(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0) * state.range(1) * MiB);
}

void BM_ContainerWrite(benchmark::State& state)
{
    const auto& bytes = entryBytes(state.range(1) * MiB);
    const QString path = benchPath("write.wmr");
    for (auto _ : state)
        writeContainer(path, state.range(0), bytes);
    QFile::remove(path);
    setThroughput(state);
}

void BM_PlainWrite(benchmark::State& state)
{
    const auto& bytes = entryBytes(state.range(1) * MiB);
    const QString path = benchPath("write.bin");
    for (auto _ : state)
        writePlain(path, state.range(0), bytes);
    QFile::remove(path);
    setThroughput(state);
}

void BM_ContainerRead(benchmark::State& state)
{
    const auto& bytes = entryBytes(state.range(1) * MiB);
    const QString path = benchPath("read.wmr");
    writeContainer(path, state.range(0), bytes);
    for (auto _ : state) {
        Zdk::Hdf5Archive archive(QUrl::fromLocalFile(path), Zdk::ArchiveAccessMode::ReadOnly);
        if (!archive.isValid())
            throw std::runtime_error("container not opened");
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            const auto entry = archive.readAll(entryUrl(i));
            if (!entry || (*entry)->size() != bytes.size())
                throw std::runtime_error("entry not read");
            benchmark::DoNotOptimize((*entry)->data());
        }
    }
    QFile::remove(path);
    setThroughput(state);
}

// The same entries read as one list, each checked while the next ones are read.
void BM_ContainerReadList(benchmark::State& state)
{
    const auto& bytes = entryBytes(state.range(1) * MiB);
    const QString path = benchPath("read.wmr");
    writeContainer(path, state.range(0), bytes);
    QList<QUrl> urls;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        urls.append(entryUrl(i));
    for (auto _ : state) {
        Zdk::Hdf5Archive archive(QUrl::fromLocalFile(path), Zdk::ArchiveAccessMode::ReadOnly);
        if (!archive.isValid())
            throw std::runtime_error("container not opened");
        for (const auto& entry : archive.readAll(urls)) {
            if (!entry || (*entry)->size() != bytes.size())
                throw std::runtime_error("entry not read");
            benchmark::DoNotOptimize((*entry)->data());
        }
    }
    QFile::remove(path);
    setThroughput(state);
}

// A fresh buffer per block, as a container read hands out; dropped before
// the next one, as one-by-one reads drop them, or all kept, as a list read.
void plainRead(benchmark::State& state, bool keepAll)
{
    const auto& bytes = entryBytes(state.range(1) * MiB);
    const QString path = benchPath("read.bin");
    writePlain(path, state.range(0), bytes);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("file not opened");
        std::vector<Zdk::AlignedByteVector> kept;
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            Zdk::AlignedByteVector block(bytes.size());
            if (file.read(reinterpret_cast<char*>(block.data()), qint64(block.size())) != qint64(block.size()))
                throw std::runtime_error("block not read");
            benchmark::DoNotOptimize(block.data());
            if (keepAll)
                kept.push_back(std::move(block));
        }
    }
    QFile::remove(path);
    setThroughput(state);
}

void BM_PlainRead(benchmark::State& state)
{
    plainRead(state, false);
}

void BM_PlainReadKeepingAll(benchmark::State& state)
{
    plainRead(state, true);
}

// The entry checksum alone, over bytes already in memory: one pass per entry
// that cannot be split across threads, so the ceiling of a checked read.
void BM_ChecksumOnly(benchmark::State& state)
{
    const auto& bytes = entryBytes(state.range(1) * MiB);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            std::uint64_t hash[2] = {};
            Zdk::murmurHash3_x64_128(bytes.data(), bytes.size(), Zdk::kContentHashSeed, hash);
            benchmark::DoNotOptimize(hash);
        }
    }
    setThroughput(state);
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"entries", "MiB"})->Args({200, 16})->Args({20, 16})->Args({16, 64})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_PlainWrite)->Apply(sizes);
BENCHMARK(BM_ContainerWrite)->Apply(sizes);
BENCHMARK(BM_PlainRead)->Apply(sizes);
BENCHMARK(BM_PlainReadKeepingAll)->Apply(sizes);
BENCHMARK(BM_ContainerRead)->Apply(sizes);
BENCHMARK(BM_ContainerReadList)->Apply(sizes);
BENCHMARK(BM_ChecksumOnly)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
