// Google Benchmark suite for the three stages of a page, on one big generated module: the line
// store, the scanner (and its plain reading for comparison), and the page builder; and the
// scanner on the shapes that once cost time in the square of their size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/scan/Quillmark.h"
#include "report/page/FileReport.h"
#include "testkit/PlainScan.h"
#include "testkit/SourceGen.h"

namespace {

const std::string& BigModule() {
    static const std::string text = qm::bench::NormalSource(4L << 20, 7);
    return text;
}

// 16,000 comment lines that each carry a tag and read as a declaration, tags known and not:
// every Method's comment block is the whole file.
const std::string& AtDenseModule() {
    static const std::string text = [] {
        static const char* const kTags[] = {"'@zz ", "'@desc ", "'@return ", "'@see "};
        std::string t = "Option Explicit\r\n";
        for (int i = 1; i <= 16000; ++i) {
            t += kTags[i % 4];
            t += "public sub f" + std::to_string(i) + "\r\n";
        }
        return t;
    }();
    return text;
}

const std::string& PublicSubModule() {
    static const std::string text = qm::bench::PublicSubSource(30000);
    return text;
}

void BM_LineStore(benchmark::State& state) {
    qm::bench::CountingPrompts prompts;
    qm::Quillmark q(prompts);
    for (auto _ : state) {
        q.ReadTextIntoCollection(BigModule());
        benchmark::DoNotOptimize(q.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(BigModule().size()));
}
BENCHMARK(BM_LineStore)->Unit(benchmark::kMillisecond);

template <bool kPlain>
void Scan(benchmark::State& state, const std::string& text,
          qm::Reading reading = qm::Reading::kDefault) {
    qm::bench::CountingPrompts prompts;
    qm::Quillmark q(prompts, reading);
    q.ReadTextIntoCollection(text);
    for (auto _ : state) {
        qm::Methods methods;
        if (kPlain) {
            qm::test::GetFunctionsByDeclaration(q, methods);
        } else {
            q.GetFunctions(methods);
        }
        std::string name = "modLarge.bas";
        qm::Methods fileMethods;
        q.getFileComments(name, fileMethods);
        benchmark::DoNotOptimize(methods.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Scanner(benchmark::State& state) {
    Scan<false>(state, BigModule());
}
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

// The same module in the extended reading, which reads more declarations and comment lines.
void BM_ScannerExtended(benchmark::State& state) {
    Scan<false>(state, BigModule(), qm::Reading::kExtended);
}
BENCHMARK(BM_ScannerExtended)->Unit(benchmark::kMillisecond);

void BM_ScannerByDeclaration(benchmark::State& state) {
    Scan<true>(state, BigModule());
}
BENCHMARK(BM_ScannerByDeclaration)->Unit(benchmark::kMillisecond);

void BM_ScannerPublicSub30000(benchmark::State& state) {
    Scan<false>(state, PublicSubModule());
}
BENCHMARK(BM_ScannerPublicSub30000)->Unit(benchmark::kMillisecond);

void BM_ScannerAtDense16000(benchmark::State& state) {
    Scan<false>(state, AtDenseModule());
}
BENCHMARK(BM_ScannerAtDense16000)->Unit(benchmark::kMillisecond);

void BM_ScannerAtDense16000Extended(benchmark::State& state) {
    Scan<false>(state, AtDenseModule(), qm::Reading::kExtended);
}
BENCHMARK(BM_ScannerAtDense16000Extended)->Unit(benchmark::kMillisecond);

void BM_PageBuilder(benchmark::State& state) {
    qm::bench::CountingPrompts prompts;
    qm::Quillmark q(prompts);
    q.ReadTextIntoCollection(BigModule());
    qm::Methods methods;
    q.GetFunctions(methods);
    std::string name = "modLarge.bas";
    qm::Methods fileMethods;
    q.getFileComments(name, fileMethods);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page =
            qm::BuildFileReport("modLarge.bas", fileMethods.Item(1), methods, {}, {});
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PageBuilder)->Unit(benchmark::kMillisecond);

// The whole page of each of 300 modules of the size qm-make-tree writes (about 30 KB), from its
// text in memory: what one worker does for a file, less the read and the write. Small texts
// stay in the processor's caches, as in a real run, where the big module above does not.
void BM_PagesOfModules(benchmark::State& state) {
    static const std::vector<std::string> texts = [] {
        qm::bench::Rng rng(2);
        std::vector<std::string> t;
        for (int i = 0; i < 300; ++i) {
            t.push_back(qm::bench::SourceFile("clsModule" + std::to_string(i), "cls", rng, 40));
        }
        return t;
    }();
    qm::bench::CountingPrompts prompts;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            qm::Quillmark q(prompts);
            q.ReadTextIntoCollection(text);
            qm::Methods methods;
            q.GetFunctions(methods);
            std::string name = "clsModule.cls";
            qm::Methods fileMethods;
            q.getFileComments(name, fileMethods);
            const std::string page =
                qm::BuildFileReport(name, fileMethods.Item(1), methods, {}, {});
            benchmark::DoNotOptimize(page.data());
            bytes += static_cast<std::int64_t>(text.size());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PagesOfModules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
