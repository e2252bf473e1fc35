// Writing and reading the stored document of a painting of 100 layers holding
// 10,000 strokes of 100 points, in MB/s of document, against a plain copy of
// the same bytes as the reference; and the structural hash of the same tree.
#include "benchmarks/paintdata/BenchDocument.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/encoding/DataDocumentDecoder.h"
#include "paintdata/encoding/DataDocumentEncoder.h"
#include "paintdata/encoding/DataTranslation.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>

using namespace Zdk;
using namespace Zdk::PaintData;

namespace {

using namespace Zdk::PaintData::Bench;

struct Fixture
{
    Fixture()
    {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
        root = context.createObject("DataDocument");
        root.rawData()->copyFrom(*buildDocument(*DataTypeRegistry::instance()));
        std::ostringstream stream;
        encodeData(stream, root, 78);
        bytes = stream.str();
    }

    DataContext context;
    Object root;
    std::string bytes;
};

Fixture& fixture()
{
    static Fixture* instance = new Fixture();
    return *instance;
}

void BM_CopyReference(benchmark::State& state)
{
    const std::string& bytes = fixture().bytes;
    std::string copy(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_Encode(benchmark::State& state)
{
    for (auto _ : state) {
        std::ostringstream stream;
        encodeData(stream, fixture().root, 78);
        benchmark::DoNotOptimize(stream.tellp());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fixture().bytes.size()));
    state.counters["document_MB"] = double(fixture().bytes.size()) / 1e6;
}

void BM_DecodeTree(benchmark::State& state)
{
    const std::string& bytes = fixture().bytes;
    for (auto _ : state) {
        DecodedTree tree = decodeDocumentTree(std::as_bytes(std::span(bytes.data(), bytes.size())), 78);
        benchmark::DoNotOptimize(tree.tree.kind());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

void BM_DecodeIntoContext(benchmark::State& state)
{
    const std::string& bytes = fixture().bytes;
    for (auto _ : state) {
        std::istringstream stream(bytes);
        DecodeResult result = decodeData(stream, 78, [](DynamicValue&, std::uint64_t) { return false; });
        benchmark::DoNotOptimize(result->context.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The handle walk with a HashVisitor: the reference hashObject must agree with.
void BM_StructuralHashHandleWalk(benchmark::State& state)
{
    for (auto _ : state) {
        HashVisitor visitor(QStringList{"*/uid"}, 1);
        fixture().root.accept(visitor);
        benchmark::DoNotOptimize(visitor.hash());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fixture().bytes.size()));
}

// hashObject reads the instances directly; with and without the usual uid pattern.
void BM_StructuralHash(benchmark::State& state)
{
    const QStringList patterns = state.range(0) ? QStringList{"*/uid"} : QStringList{};
    for (auto _ : state)
        benchmark::DoNotOptimize(hashObject(fixture().root, patterns, 1));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fixture().bytes.size()));
}

BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIntoContext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralHashHandleWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralHash)->ArgName("uidPattern")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
