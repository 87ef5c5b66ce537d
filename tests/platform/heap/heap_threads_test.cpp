/*
 * Runs the heap from many threads at once and checks block contents, the identity of the default
 * pool and the limit on threads inside the error handler. Workers report through atomics or a
 * vector slot of their own, and the main thread compares the results only after joining them. The
 * handler test replaces the fixture's box with one that counts in an atomic, and its blocked
 * handlers are released by that box.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "heap_test_support.h"
#include "platform/base/game_random.h"

namespace velmora::testing_heap {
namespace {

// A block its thread still owns. Between steps byte i holds tag + i modulo 256, so tag 254 gives
// 254, 255, 0, 1.
struct Live {
    uint8_t* p;
    size_t size;
    uint8_t tag;
};

bool Intact(const Live& b) {
    for (size_t i = 0; i < b.size; ++i) {
        if (b.p[i] != uint8_t(b.tag + i)) return false;
    }
    return true;
}

void Stamp(Live& b) {
    for (size_t i = 0; i < b.size; ++i) b.p[i] = uint8_t(b.tag + i);
}

// Every thread allocates, resizes and frees blocks of all three size ranges
// on the one pool and checks that no other thread ever wrote into its blocks.
TEST_F(HeapTest, ManyThreadsShareOnePool) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 4000;
    std::atomic<int> corrupted{0};
    std::atomic<int> failed{0};
    size_t baseline = PoolCommittedBytes(pool_);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // A fixed seed per thread repeats each thread's own draws from run to run; only the
            // interleaving varies.
            GameRandom rng(uint32_t(1234 + t));
            std::vector<Live> live;
            for (int step = 0; step < kSteps; ++step) {
                int r = rng.Next() % 100;
                // Half the draws allocate, 35 in 100 free and 15 resize. An empty list forces an
                // allocation, which keeps the modulo by live.size() below from dividing by zero.
                if (r < 50 || live.empty()) {
                    // Of 20 draws, 16 give 1 to 256 bytes, three give 257 to 4056 and one gives
                    // 4097 to 34096.
                    int range = rng.Next() % 20;
                    size_t size = range < 16   ? size_t(1 + rng.Next() % 256)
                                  : range < 19 ? size_t(257 + rng.Next() % 3800)
                                               : size_t(4097 + rng.Next() % 30000);
                    auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, size, 0));
                    if (!p) {
                        ++failed;
                        continue;
                    }
                    Live b{p, size, uint8_t(rng.Next())};
                    Stamp(b);
                    live.push_back(b);
                } else if (r < 85) {
                    size_t i = size_t(rng.Next()) % live.size();
                    if (!Intact(live[i])) ++corrupted;
                    PoolFree(live[i].p);
                    // Order in the list doesn't matter, so the last entry fills the gap instead of
                    // shifting the rest.
                    live[i] = live.back();
                    live.pop_back();
                } else {
                    size_t i = size_t(rng.Next()) % live.size();
                    Live& b = live[i];
                    if (!Intact(b)) ++corrupted;
                    size_t size = size_t(1 + rng.Next() % 6000);
                    auto* p = static_cast<uint8_t*>(PoolRealloc(b.p, size));
                    // On null the entry keeps its old pointer and size and is checked and freed
                    // later, which relies on a failed resize leaving the old block alive.
                    if (!p) {
                        ++failed;
                        continue;
                    }
                    // Only the bytes common to both sizes can be checked: growing 100 to 5000
                    // compares the first 100, then stamps all 5000.
                    size_t kept = size < b.size ? size : b.size;
                    b.p = p;
                    b.size = kept;
                    if (!Intact(b)) ++corrupted;
                    b.size = size;
                    Stamp(b);
                }
            }
            for (const Live& b : live) {
                if (!Intact(b)) ++corrupted;
                PoolFree(b.p);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_TRUE(Calls().empty());
    // Everything was freed: after compaction only the descriptor pages that
    // were added remain.
    PoolCompact(pool_);
    for (int kind = 0; kind < heap_detail::kPageKindCount; ++kind) EXPECT_EQ(PoolPageCount(pool_, kind), 0) << kind;
    EXPECT_LT(PoolCommittedBytes(pool_), baseline + 16 * heap_detail::kDescriptorPageSize);
}

TEST_F(HeapTest, DefaultPoolIsCreatedOnceAcrossThreads) {
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes its own element without a lock.
    std::vector<HeapPool*> seen(8, nullptr);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            void* p = MemAlloc(32);
            // The pool is looked up while the block is still allocated.
            seen[size_t(t)] = HeapBlockPool(p);
            MemFree(p);
        });
    }
    for (auto& th : threads) th.join();
    for (HeapPool* p : seen) EXPECT_EQ(p, DefaultPool());
}

}  // namespace
}  // namespace velmora::testing_heap

namespace velmora::testing_heap {
namespace {

// Threads inside the error handler at once, and whether the box reported
// the table of handler threads as full.
std::atomic<int> g_inside{0};
std::atomic<int> g_tooManyShown{0};

int BlockingHandler(const HeapErrorInfo&) {
    ++g_inside;
    // Stay inside until every slot is taken and the extra thread was refused
    // (with a generous bound, so that a fault fails the test instead of
    // hanging it).
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_tooManyShown.load() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    return 0;
}

// Compares the whole text, so other heap errors don't release the waiting handlers.
HeapBoxAnswer CountingBox(const char*, const char* text, bool, bool) {
    if (std::strcmp(text, "\n\rMemory errors in too many threads concurrently.\n\r") == 0) ++g_tooManyShown;
    return HeapBoxAnswer::kIgnore;
}

// With 26 threads, 25 wait inside the handler until the remaining one is refused; its message
// raises the counter, which lets them all return. All 26 allocations must then yield null.
TEST_F(HeapTest, AtMost25ThreadsAreInsideTheHandler) {
    SetHeapErrorHandler(&BlockingHandler);
    SetHeapErrorBoxHook(&CountingBox);
    // These globals outlive a test, so a repeated run in one process must start from zero.
    g_inside = 0;
    g_tooManyShown = 0;
    // Far more failures than 26 requests should need, so that no thread obtains memory and
    // bypasses the handler.
    InjectVmFailuresForTesting(1 << 20);
    std::atomic<int> nulls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 26; ++t) {
        threads.emplace_back([&] {
            if (!PoolAlloc(pool_, 10000, 0)) ++nulls;
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(g_inside.load(), 25);
    EXPECT_EQ(g_tooManyShown.load(), 1);
    EXPECT_EQ(nulls.load(), 26);
    InjectVmFailuresForTesting(0);
    SetHeapErrorBoxHook(&ScriptedBox);
}

}  // namespace
}  // namespace velmora::testing_heap
