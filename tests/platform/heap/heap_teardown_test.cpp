// The end of a game: every object freed, by several threads at once, in no
// particular order. The default pool keeps the emptied pages for the next
// game instead of sweeping them away during the frees, and a query or a
// compaction still gives them all back.
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "heap_test_support.h"
#include "platform/base/game_random.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/span_cache.h"

namespace velmora::testing_heap {
namespace {

using heap_detail::kKindLarge;
using heap_detail::kKindSmall;

TEST_F(HeapTest, GameTeardownKeepsPagesForTheNextGame) {
    constexpr int kThreads = 4;
    constexpr size_t kBlocks = 20000;  // per thread, about 3 MB in all
    HeapPool* pool = DefaultPool();
    ASSERT_NE(pool, nullptr);
    PoolCompact(pool);
    const int pagesBefore = PoolPageCount(pool, kKindSmall);

    std::atomic<int> damaged{0};
    std::atomic<int> released{0};
    std::vector<std::set<const void*>> pagesOf(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            GameRandom rng(uint32_t(70 + t));
            struct Block {
                uint8_t* p;
                size_t size;
            };
            std::vector<Block> blocks;
            for (size_t i = 0; i < kBlocks; ++i) {
                size_t size = 8 + size_t(rng.Next()) % 249;
                auto* p = static_cast<uint8_t*>(MemAlloc(size));
                if (!p) {
                    ++damaged;
                    continue;
                }
                std::fill(p, p + size, uint8_t(t * 31 + i));
                blocks.push_back({p, size});
                pagesOf[size_t(t)].insert(heap_detail::PageOf(p));
            }
            for (size_t i = blocks.size() - 1; i > 0; --i) std::swap(blocks[i], blocks[size_t(rng.Next()) % (i + 1)]);
            // Teardown: every block checked and freed.
            for (const Block& b : blocks) {
                if (b.p[0] != b.p[b.size - 1]) ++damaged;
                MemFree(b.p);
            }
            // No page went back while the frees went on: each is still a
            // small-block page of the pool (a released one has no signature).
            for (const void* page : pagesOf[size_t(t)]) {
                if (HeapBlockPageKind(static_cast<const uint8_t*>(page) + 64) != kKindSmall) ++released;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_EQ(released.load(), 0);
    EXPECT_TRUE(Calls().empty());
    // The next game's objects (the threads have ended and their blocks are
    // back in the pool) come from the same pages, not from new ones.
    std::set<const void*> all;
    for (const auto& pages : pagesOf) all.insert(pages.begin(), pages.end());
    ASSERT_GE(all.size(), size_t(kThreads * 10));
    GameRandom rng(99);
    std::vector<void*> next;
    size_t elsewhere = 0;
    for (size_t i = 0; i < kThreads * kBlocks / 2; ++i) {
        void* p = MemAlloc(8 + size_t(rng.Next()) % 249);
        ASSERT_NE(p, nullptr);
        if (!all.count(heap_detail::PageOf(p))) ++elsewhere;
        next.push_back(p);
    }
    // (A page that held blocks before the game may serve a few.)
    EXPECT_LT(elsewhere, next.size() / 20);
    for (void* p : next) MemFree(p);
    // The threads have ended (their blocks are back in the pool): a query
    // settles the queue and compaction gives every empty page back.
    PoolCompact(pool);
    EXPECT_LE(PoolPageCount(pool, kKindSmall), pagesBefore + 1);
}

// Under the sanitizer: every block a thread frees at the end of a game is
// closed at once, wherever it then waits (the thread's own lists, the chain
// it set aside, the pool's store of chains, a held medium block or page),
// and the next game's blocks open exactly the bytes asked for.
TEST_F(HeapTest, BlocksFreedAtTeardownAreClosedWhereverTheyWait) {
#if !VELMORA_HEAP_POISONING
    GTEST_SKIP() << "needs the address sanitizer";
#else
    constexpr int kThreads = 4;
    constexpr size_t kBlocks = 6000;  // per thread: far more than a thread keeps
    // Room in the region cache: a page released below stays mapped there.
    heap_detail::SpanCacheDrain();
    std::atomic<int> open{0};
    std::atomic<int> damaged{0};
    std::atomic<int> reopened{0};
    std::atomic<int> checked{0};
    // Every thread frees, then every thread checks, then every thread
    // allocates again: no block is handed out anew while it is checked.
    std::atomic<int> freed{0};
    std::atomic<int> looked{0};
    auto waitAll = [](std::atomic<int>& n) {
        while (n.load() < kThreads) std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            GameRandom rng(uint32_t(40 + t));
            struct Block {
                uint8_t* p;
                size_t size;
            };
            std::vector<Block> blocks;
            for (size_t i = 0; i < kBlocks; ++i) {
                // Mostly small objects, some medium buffers, a few pages.
                const int r = int(rng.Next() % 100);
                const size_t size = r < 85 ? 8 + size_t(rng.Next()) % 249
                                   : r < 98 ? 257 + size_t(rng.Next()) % 3800
                                            : 5000 + size_t(rng.Next()) % 60000;
                auto* p = static_cast<uint8_t*>(MemAlloc(size));
                if (!p) {
                    ++damaged;
                    continue;
                }
                std::fill(p, p + size, uint8_t(t + i));
                blocks.push_back({p, size});
            }
            for (size_t i = blocks.size() - 1; i > 0; --i) std::swap(blocks[i], blocks[size_t(rng.Next()) % (i + 1)]);
            for (const Block& b : blocks) {
                if (b.p[0] != b.p[b.size - 1]) ++damaged;
                MemFree(b.p);
            }
            ++freed;
            waitAll(freed);
            // Small and medium blocks wait in a thread's caches, the pool's
            // store or its lists (pages: a released one belongs to no pool
            // and is no longer the sanitizer's to watch).
            for (const Block& b : blocks) {
                if (b.size > 4096 || HeapBlockPageKind(b.p) < 0) continue;
                ++checked;
                if (!__asan_address_is_poisoned(b.p) || !__asan_address_is_poisoned(b.p + b.size - 1)) ++open;
            }
            ++looked;
            waitAll(looked);
            // A next game: exactly the requested bytes.
            for (size_t i = 0; i < 2000; ++i) {
                const size_t size = blocks[i].size;
                auto* p = static_cast<uint8_t*>(MemAlloc(size));
                if (!p || __asan_address_is_poisoned(p + size - 1) || !__asan_address_is_poisoned(p + size)) ++reopened;
                MemFree(p);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_GT(checked.load(), kThreads * int(kBlocks) * 9 / 10);
    EXPECT_EQ(open.load(), 0);
    EXPECT_EQ(reopened.load(), 0);
    EXPECT_TRUE(Calls().empty());
#endif
}

// Destroying a pool at the end of a game hands every page back, the ones
// released while its lock was held included (they go once it is let go):
// the region cache holds each of them afterwards, and a new pool builds on
// the same regions.
TEST_F(HeapTest, DestroyedPoolHandsEveryPageBack) {
    constexpr int kPages = 3 * int(heap_detail::kDeferredReturnSlots);
    heap_detail::SpanCacheDrain();
    HeapPool* pool = PoolCreate(kPoolSerialize, 0, 0);
    ASSERT_NE(pool, nullptr);
    std::set<const void*> regions;
    for (int i = 0; i < kPages; ++i) {
        void* p = PoolAlloc(pool, 100000, 0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(HeapBlockPageKind(p), kKindLarge);
        regions.insert(heap_detail::PageOf(p));
    }
    ASSERT_EQ(regions.size(), size_t(kPages));
    EXPECT_EQ(PoolDestroy(pool), 0);
    EXPECT_EQ(heap_detail::SpanCacheCount(), size_t(kPages));
    EXPECT_EQ(heap_detail::t_deferredReturns.count, 0u);
    HeapPool* next = PoolCreate(kPoolSerialize, 0, 0);
    ASSERT_NE(next, nullptr);
    int reused = 0;
    for (int i = 0; i < kPages; ++i) {
        void* p = PoolAlloc(next, 100000, 0);
        ASSERT_NE(p, nullptr);
        reused += int(regions.count(heap_detail::PageOf(p)));
    }
    EXPECT_EQ(reused, kPages);
    EXPECT_EQ(heap_detail::SpanCacheCount(), 0u);
    EXPECT_EQ(PoolDestroy(next), 0);
    heap_detail::SpanCacheDrain();
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace velmora::testing_heap
