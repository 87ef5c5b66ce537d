// The heap's MemAlloc/MemFree against the C library's malloc/free on the
// same churn: a ring of live blocks where each step frees the oldest block
// and allocates a new one, with sizes drawn from one size range.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/base/game_random.h"
#include "platform/heap/heap.h"

namespace {

using velmora::GameRandom;

// kLargeFew: large blocks with only 4 live at a time, so the pool stays
// below its retained minimum and emptied large pages are kept for reuse.
enum Range { kSmall, kMedium, kLarge, kMixed, kLargeFew };

struct HeapAllocator {
    static void* Alloc(size_t n) { return velmora::MemAlloc(n); }
    static void Free(void* p) { velmora::MemFree(p); }
    // Empty pages kept by the previous benchmark would otherwise fill the
    // retained minimum and change what this one measures.
    static void Start() { velmora::PoolCompact(velmora::DefaultPool()); }
};
struct LibcAllocator {
    static void* Alloc(size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
    static void Start() {}
};

size_t DrawSize(GameRandom& rng, Range range) {
    switch (range) {
        case kSmall: return 8 + size_t(rng.Next()) % 249;            // 8..256
        case kMedium: return 257 + size_t(rng.Next()) % 3840;        // 257..4096
        case kLarge:
        case kLargeFew: return 4097 + size_t(rng.Next()) * 2 % 61440;  // 4097..65536
        case kMixed: {
            int r = rng.Next() % 100;
            return DrawSize(rng, r < 85 ? kSmall : r < 98 ? kMedium : kLarge);
        }
    }
    return 8;
}

template <class A>
void Churn(benchmark::State& state) {
    const auto range = static_cast<Range>(state.range(0));
    const size_t slots = range == kLarge ? 64 : range == kLargeFew ? 4 : 1024;
    if (state.thread_index() == 0) A::Start();
    GameRandom rng(uint32_t(17 + state.thread_index()));
    std::vector<size_t> sizes(4096);
    for (size_t& s : sizes) s = DrawSize(rng, range);
    std::vector<void*> live(slots, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        size_t slot = i % slots;
        A::Free(live[slot]);
        auto* p = static_cast<char*>(A::Alloc(sizes[i % sizes.size()]));
        p[0] = char(i);  // touch the block, as a caller would
        live[slot] = p;
        ++i;
    }
    for (void* p : live) A::Free(p);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void RangeArgs(benchmark::internal::Benchmark* b) {
    // 0 small 8-256, 1 medium 257-4096, 2 large 4097-65536, 3 mixed 85/13/2,
    // 4 large with 4 live blocks
    b->ArgName("range");
    for (int r = kSmall; r <= kLargeFew; ++r) b->Arg(r);
}

// The same large-block churn with the retained minimum set to 0, so every
// emptied page goes back to the system at once (the cost that keeping pages
// below the minimum avoids).
void ChurnLargeFewReleasingPages(benchmark::State& state) {
    velmora::HeapPool* pool = velmora::DefaultPool();
    velmora::PoolSetRetainedMinimum(pool, 0);
    Churn<HeapAllocator>(state);
    velmora::PoolSetRetainedMinimum(pool, 0x40000);
    velmora::PoolCompact(pool);
}

BENCHMARK(ChurnLargeFewReleasingPages)->Arg(kLargeFew)->ArgName("range")->UseRealTime();
BENCHMARK(Churn<HeapAllocator>)->Apply(RangeArgs)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(Churn<LibcAllocator>)->Apply(RangeArgs)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
