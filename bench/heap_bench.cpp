// The heap's MemAlloc/MemFree against the C library's allocator (and
// mimalloc as a peer for the game mix, when the build found it) on the
// patterns the game makes, each at 1, 4 and 8 threads: churn of a ring of
// live blocks in a size range (sizes and live counts in the names), the game
// mix, a buffer grown by realloc, and the teardown of a game's blocks.
//
// mimalloc, once linked, is the process's malloc (under every name the C
// library's allocator has); "glibc" is looked up in the C library itself.
//
// After the runs a table of ratios to each peer is printed: the median of
// each benchmark's repetitions, divided by the peer's median. Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true so
// that the peers are measured side by side under the same machine load.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if VELMORA_BENCH_MIMALLOC
#include <mimalloc.h>
#endif

#include "platform/base/game_random.h"
#include "platform/heap/heap.h"


namespace {

using velmora::GameRandom;

struct Allocator {
    const char* name;
    void* (*alloc)(size_t);
    void (*free)(void*);
    void* (*realloc)(void*, size_t);
    void (*start)();  // before a benchmark (thread 0), may be null
    bool everyPattern;  // false: the game mix only
};

void HeapStart() { velmora::PoolCompact(velmora::DefaultPool()); }

const std::vector<Allocator>& Allocators() {
    static const std::vector<Allocator> list = [] {
        std::vector<Allocator> v;
        v.push_back({"heap", &velmora::MemAlloc, &velmora::MemFree, &velmora::MemRealloc, &HeapStart, true});
        if (void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD)) {
            auto* a = reinterpret_cast<void* (*)(size_t)>(dlsym(libc, "malloc"));
            auto* f = reinterpret_cast<void (*)(void*)>(dlsym(libc, "free"));
            auto* r = reinterpret_cast<void* (*)(void*, size_t)>(dlsym(libc, "realloc"));
            if (a && f && r) {
                // glibc's allocator sets itself up on its first call, and that
                // set-up is not safe against other threads: every thread that
                // makes a first call at the same moment is handed the main
                // arena, counted as one user, and at their exits the second
                // to let go of it aborts in glibc's arena bookkeeping. A
                // program normally calls malloc long before it starts a
                // thread; here mimalloc is the process's malloc and only this
                // benchmark calls glibc's, so the first call is made now, on
                // the one thread there is, and not by the threads of the first
                // 4- or 8-thread run all at once.
                f(a(1));
                v.push_back({"glibc", a, f, r, nullptr, true});
            }
        }
#if VELMORA_BENCH_MIMALLOC
        v.push_back({"mimalloc", &mi_malloc, &mi_free, &mi_realloc, nullptr, false});
#endif
        return v;
    }();
    return list;
}

enum Range { kSmall, kMedium, kLarge4To64K, kBig, kMixed };

size_t DrawSize(GameRandom& rng, Range range) {
    switch (range) {
        case kSmall: return 8 + size_t(rng.Next()) % 249;                       // 8..256
        case kMedium: return 257 + size_t(rng.Next()) % 3840;                   // 257..4096
        case kLarge4To64K: return 4097 + size_t(rng.Next()) * 2 % 61440;        // 4 KB..64 KB
        case kBig: return 65537 + (size_t(rng.Next()) * 64) % (1 << 20);       // 64 KB..1 MB
        case kMixed: {
            // Mostly small objects, some buffers, a few big ones.
            int r = rng.Next() % 1000;
            return DrawSize(rng, r < 850 ? kSmall : r < 980 ? kMedium : r < 998 ? kLarge4To64K : kBig);
        }
    }
    return 8;
}

struct Pattern {
    const char* name;
    Range range;
    size_t live;  // blocks live at a time, per thread
};
const Pattern kPatterns[] = {
    {"churn_small_8-256B_live16384", kSmall, 16384},
    {"churn_medium_257-4096B_live4096", kMedium, 4096},
    {"churn_large_4-64KB_live256", kLarge4To64K, 256},
    {"churn_big_64KB-1MB_live4", kBig, 4},
    // Many big buffers live at once: more than a thread's front end keeps,
    // so the pages travel through the pool.
    {"churn_big_64KB-1MB_live64", kBig, 64},
    {"churn_game_mix_85small_13medium_1.8large_0.2big_live2048", kMixed, 2048},
};

// Each step frees the oldest block of the ring and allocates a new one.
void Churn(benchmark::State& state, const Allocator* a, const Pattern* p) {
    if (state.thread_index() == 0 && a->start) a->start();
    GameRandom rng(uint32_t(17 + state.thread_index()));
    std::vector<size_t> sizes(8192);
    for (size_t& s : sizes) s = DrawSize(rng, p->range);
    std::vector<void*> live(p->live, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        size_t slot = i % live.size();
        a->free(live[slot]);
        auto* q = static_cast<char*>(a->alloc(sizes[i % sizes.size()]));
        q[0] = char(i);  // touch the block, as a caller would
        live[slot] = q;
        ++i;
    }
    for (void* q : live) a->free(q);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// A buffer grown by half again from 16 bytes to 256 KB, then freed (the
// calls counted are the reallocs).
void ReallocGrowth(benchmark::State& state, const Allocator* a) {
    if (state.thread_index() == 0 && a->start) a->start();
    int64_t calls = 0;
    for (auto _ : state) {
        void* b = nullptr;
        for (size_t n = 16; n < (256u << 10); n += n / 2) {
            b = a->realloc(b, n);
            static_cast<char*>(b)[n - 1] = 1;
            ++calls;
        }
        a->free(b);
    }
    state.SetItemsProcessed(calls);
}

// 100,000 small blocks per thread allocated, then all freed in a shuffled
// order, as a world's objects go at the end of a game (timed: the frees).
void Teardown(benchmark::State& state, const Allocator* a) {
    if (state.thread_index() == 0 && a->start) a->start();
    constexpr size_t kBlocks = 100000;
    GameRandom rng(uint32_t(5 + state.thread_index()));
    std::vector<size_t> sizes(kBlocks), order(kBlocks);
    for (size_t& s : sizes) s = DrawSize(rng, kSmall);
    for (size_t i = 0; i < kBlocks; ++i) order[i] = i;
    for (size_t i = kBlocks - 1; i > 0; --i) std::swap(order[i], order[size_t(rng.Next()) % (i + 1)]);
    std::vector<void*> blocks(kBlocks);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < kBlocks; ++i) blocks[i] = a->alloc(sizes[i]);
        state.ResumeTiming();
        for (size_t i : order) a->free(blocks[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kBlocks));
}

// Medians per benchmark name, collected while the console shows the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            double perItem = r.GetAdjustedRealTime();
            auto items = r.counters.find("items_per_second");
            if (items != r.counters.end() && items->second.value > 0) {
                perItem = double(r.threads) * 1e9 / items->second.value;  // ns per call, per thread
            }
            times_[r.run_name.str()].push_back(perItem);
        }
    }
    void PrintRatios() const {
        std::map<std::string, std::map<std::string, double>> byCase;  // case -> allocator -> median
        for (const auto& [name, values] : times_) {
            std::vector<double> v = values;
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            // name is "<case>/<allocator>[/...]": split off the allocator.
            size_t slash = name.find('/');
            size_t next = name.find('/', slash + 1);
            std::string caseName = name.substr(0, slash);
            std::string alloc = name.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            if (next != std::string::npos) caseName += name.substr(next);
            byCase[caseName][alloc] = v[v.size() / 2];
        }
        // Wall time: items per second are counted against each thread's
        // real time (UseRealTime), so a thread that waits for a lock or a
        // CPU is charged for the wait.
        std::printf("\nMedian wall-clock ns per call (per thread) and the heap's ratio to each peer:\n");
        for (const auto& [caseName, allocs] : byCase) {
            auto heap = allocs.find("heap");
            if (heap == allocs.end()) continue;
            std::printf("%-40s heap %10.1f", caseName.c_str(), heap->second);
            for (const auto& [alloc, t] : allocs) {
                if (alloc != "heap") std::printf("  %s %10.1f (x%.2f)", alloc.c_str(), t, heap->second / t);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

void RegisterAll() {
    for (const Allocator& a : Allocators()) {
        for (const Pattern& p : kPatterns) {
            if (!a.everyPattern && p.range != kMixed) continue;
            std::string name = std::string(p.name) + "/" + a.name;
            benchmark::RegisterBenchmark(name.c_str(), &Churn, &a, &p)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
        }
        if (!a.everyPattern) continue;
        benchmark::RegisterBenchmark((std::string("realloc_grow_16B-256KB_x1.5/") + a.name).c_str(), &ReallocGrowth, &a)
            ->Threads(1)->Threads(4)->Threads(8)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("teardown_free_100k_small_8-256B_shuffled/") + a.name).c_str(),
                                     &Teardown, &a)
            ->Threads(1)->Threads(4)->Threads(8)
            ->Iterations(5)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
