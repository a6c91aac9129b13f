// The CSV reader on a 10 MB table: time, and the memory it holds afterwards per byte of input, for
// many short rows (the worst case for per-field overhead) and for long rows.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "common/HCSVFile.h"

namespace {

// Bytes live on the heap and their high-water mark, counted by the replaced global allocator below.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

std::string table(int fieldsPerRow, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i) {
        text += std::to_string(i % 97);
        text += (i % fieldsPerRow == fieldsPerRow - 1) ? '\n' : ',';
    }
    return text;
}

void readTable(benchmark::State& state, int fieldsPerRow) {
    const std::string text = table(fieldsPerRow, 10u << 20);
    long long held = 0, peak = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        g_peak = before;
        HCSVFile csv(nullptr, ",");
        csv.parseText(text);
        held = g_live.load() - before;
        peak = g_peak.load() - before;
        benchmark::DoNotOptimize(csv.getRowNum());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["heldBytesPerInputByte"] = static_cast<double>(held) / static_cast<double>(text.size());
    state.counters["peakBytesPerInputByte"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

void BM_CsvShortRows(benchmark::State& state) { readTable(state, 2); }
void BM_CsvLongRows(benchmark::State& state) { readTable(state, 1000); }

}  // namespace

BENCHMARK(BM_CsvShortRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvLongRows)->Unit(benchmark::kMillisecond);

// Every allocation carries its size in front, so that frees can be counted too.
void* operator new(std::size_t size) {
    auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!p) throw std::bad_alloc();
    *p = size;
    const long long live = g_live += static_cast<long long>(size);
    if (live > g_peak) g_peak = live;
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}

void operator delete(void* ptr) noexcept {
    if (!ptr) return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
    g_live -= static_cast<long long>(*p);
    std::free(p);
}

void operator delete(void* ptr, std::size_t) noexcept { operator delete(ptr); }
