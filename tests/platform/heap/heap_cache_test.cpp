// The caches that keep the heap off the system's and the pool lock's path:
// released page regions kept for reuse, queued small pages released in one
// sweep, and the per-thread lists of the default pool's small blocks.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "heap_test_support.h"
#include "platform/base/game_random.h"
#include "platform/heap/span_cache.h"

namespace velmora::testing_heap {
namespace {

using heap_detail::kKindLarge;
using heap_detail::kKindSmall;
using heap_detail::kKindVariable;

TEST_F(HeapTest, ReleasedRegionIsReusedWithoutStaleBlocks) {
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    heap_detail::SpanCacheDrain();
    // A small page full of freed blocks goes back: its region waits in the
    // cache.
    std::vector<void*> small;
    for (int i = 0; i < 50; ++i) small.push_back(PoolAlloc(pool_, 16 + 8 * (i % 5), 0));
    void* smallPage = heap_detail::PageOf(small[0]);
    for (void* p : small) PoolFree(p);
    EXPECT_EQ(PoolPageCount(pool_, kKindSmall), 0);
    EXPECT_EQ(heap_detail::SpanCacheCount(), 1u);
    // A 64 KB large block takes the same region, and all of it is its own:
    // no class list of the pool still leads into it.
    auto* big = static_cast<uint8_t*>(PoolAlloc(pool_, 60000, 0));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(heap_detail::PageOf(big), smallPage);
    EXPECT_EQ(heap_detail::SpanCacheCount(), 0u);
    std::memset(big, 0x5A, 60000);
    for (size_t size : {16u, 24u, 32u, 40u, 48u}) {
        auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, size, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p < big || p >= big + 60000) << size;
        std::memset(p, 1, size);
        PoolFree(p);
    }
    for (int i = 0; i < 60000; ++i) ASSERT_EQ(big[i], 0x5A) << i;
    PoolFree(big);
}

TEST_F(HeapTest, RegionCacheStaysWithinItsBound) {
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    // Far more released regions than the cache may hold, of several sizes.
    for (size_t round = 0; round < 3; ++round) {
        std::vector<void*> blocks;
        for (size_t i = 0; i < heap_detail::kSpanCacheEntries + 20; ++i) {
            blocks.push_back(PoolAlloc(pool_, 70000 + (i % 7) * 300000, 0));
            ASSERT_NE(blocks.back(), nullptr);
        }
        for (void* p : blocks) PoolFree(p);
        EXPECT_LE(heap_detail::SpanCacheCount(), heap_detail::kSpanCacheEntries);
        EXPECT_LE(heap_detail::SpanCacheHeldBytes(), heap_detail::kSpanCacheBytes);
        EXPECT_GT(heap_detail::SpanCacheCount(), 0u);
    }
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 0);
    // Too big to be worth keeping: straight back to the system.
    heap_detail::SpanCacheDrain();
    void* huge = PoolAlloc(pool_, heap_detail::kSpanCacheBytes, 0);
    ASSERT_NE(huge, nullptr);
    PoolFree(huge);
    EXPECT_EQ(heap_detail::SpanCacheCount(), 0u);
}

TEST_F(HeapTest, CeilingFailsCleanlyWithRegionsCached) {
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    void* warm = PoolAlloc(pool_, 200000, 0);
    PoolFree(warm);
    ASSERT_GT(heap_detail::SpanCacheCount(), 0u);
    // Cached memory is nobody's: the pool's own bytes decide.
    ASSERT_EQ(PoolSetCeiling(pool_, uint32_t(PoolCommittedBytes(pool_) + 100000)), 0);
    EXPECT_EQ(PoolAlloc(pool_, 200000, 0), nullptr);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_EXCEEDED_CEILING");
    void* fits = PoolAlloc(pool_, 90000, 0);
    EXPECT_NE(fits, nullptr);
    PoolFree(fits);
}

TEST_F(HeapTest, EmptiedSmallPagesAreReleasedTogether) {
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    // Many pages' worth of blocks of every class, freed in an order that
    // empties pages one by one.
    GameRandom rng(3);
    std::vector<void*> blocks;
    for (int i = 0; i < 60000; ++i) blocks.push_back(PoolAlloc(pool_, 1 + rng.Next() % 256, 0));
    int pages = PoolPageCount(pool_, kKindSmall);
    ASSERT_GT(pages, 40);
    for (size_t i = 0; i < blocks.size() / 2; ++i) PoolFree(blocks[i]);
    // What is left is served again without touching a released page.
    std::vector<void*> again;
    for (int i = 0; i < 2000; ++i) {
        auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, 1 + rng.Next() % 256, 0));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(HeapBlockPageKind(p), kKindSmall);
        std::memset(p, 7, 1);
        again.push_back(p);
    }
    EXPECT_LT(PoolPageCount(pool_, kKindSmall), pages);
    for (size_t i = blocks.size() / 2; i < blocks.size(); ++i) PoolFree(blocks[i]);
    for (void* p : again) PoolFree(p);
    EXPECT_EQ(PoolPageCount(pool_, kKindSmall), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, ThreadsFreeEachOthersBlocks) {
    // Producers allocate from the default pool, consumers free what they
    // receive; every block arrives intact and nothing is refused.
    constexpr int kPairs = 3;
    constexpr int kBlocks = 20000;
    std::atomic<int> corrupted{0};
    std::vector<std::vector<uint8_t*>> handoff(kPairs, std::vector<uint8_t*>(kBlocks, nullptr));
    std::vector<std::atomic<int>> ready(kPairs);
    std::vector<std::thread> threads;
    for (int t = 0; t < kPairs; ++t) {
        threads.emplace_back([&, t] {
            GameRandom rng(uint32_t(40 + t));
            for (int i = 0; i < kBlocks; ++i) {
                size_t size = 1 + rng.Next() % (i % 10 == 0 ? 6000 : 256);
                auto* p = static_cast<uint8_t*>(MemAlloc(size));
                if (!p) continue;
                p[0] = uint8_t(i);
                p[size - 1] = uint8_t(i);
                handoff[size_t(t)][size_t(i)] = p;
                ready[size_t(t)].store(i + 1, std::memory_order_release);
                if (i % 3 == 0) MemFree(MemAlloc(size));  // churn of its own
            }
        });
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                while (ready[size_t(t)].load(std::memory_order_acquire) <= i) std::this_thread::yield();
                uint8_t* p = handoff[size_t(t)][size_t(i)];
                if (p[0] != uint8_t(i)) ++corrupted;
                MemFree(p);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_TRUE(Calls().empty());
}

// Threads churning blocks of every size range through the default pool's
// front end, next to each other on shared pages: no block is ever handed
// out twice or damaged by a neighbour's bookkeeping.
TEST_F(HeapTest, DefaultPoolFrontEndUnderThreads) {
    constexpr int kThreads = 6;
    constexpr int kSteps = 30000;
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            GameRandom rng(uint32_t(900 + t));
            struct Live {
                uint8_t* p;
                size_t size;
            };
            std::vector<Live> live(512, Live{nullptr, 0});
            for (int step = 0; step < kSteps; ++step) {
                Live& slot = live[size_t(rng.Next()) % live.size()];
                if (slot.p) {
                    for (size_t i = 0; i < slot.size; i += 61) {
                        if (slot.p[i] != uint8_t(t + i)) ++corrupted;
                    }
                    if (step % 7 == 0) {
                        size_t size = 257 + size_t(rng.Next()) % 3800;
                        auto* q = static_cast<uint8_t*>(MemRealloc(slot.p, size));
                        if (!q) {
                            ++corrupted;
                            continue;
                        }
                        slot = Live{q, size};
                        for (size_t i = 0; i < size; i += 61) q[i] = uint8_t(t + i);
                        continue;
                    }
                    MemFree(slot.p);
                    slot.p = nullptr;
                }
                int r = rng.Next() % 10;
                size_t size = r < 5 ? 1 + size_t(rng.Next()) % 256
                              : r < 9 ? 257 + size_t(rng.Next()) % 3840
                                      : 4097 + size_t(rng.Next()) % 120000;
                auto* p = static_cast<uint8_t*>(MemAlloc(size));
                if (!p) {
                    ++corrupted;
                    continue;
                }
                for (size_t i = 0; i < size; i += 61) p[i] = uint8_t(t + i);
                slot = Live{p, size};
            }
            for (Live& l : live) MemFree(l.p);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_TRUE(Calls().empty());
    // A freed medium or large block waiting in this thread's lists is
    // refused when freed again, as it would be in the pool.
    for (size_t size : {1000u, 20000u}) {
        Calls().clear();
        void* p = MemAlloc(size);
        MemFree(p);
        MemFree(p);
        ASSERT_EQ(Calls().size(), 1u) << size;
        EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK") << size;
        EXPECT_EQ(MemRealloc(p, size + 8), nullptr) << size;
    }
}

// In a suite of its own, so that it runs in a process of its own: it reads
// how many blocks of the new thread's page are in use, which blocks freed by
// earlier tests' threads (back in the pool, spread over many pages) would
// change.
using HeapThreadEndTest = HeapTest;

TEST_F(HeapThreadEndTest, ThreadBlocksGoBackWhenTheThreadEnds) {
    void* mine = MemAlloc(24);  // this thread's page of class 3, in use
    ASSERT_NE(mine, nullptr);
    heap_detail::PageHeader* page = nullptr;
    uint16_t before = 0;
    std::thread([&] {
        void* p = MemAlloc(24);
        page = heap_detail::PageOf(p);
        before = page->blocksInUse;
        MemFree(p);
    }).join();
    // The thread took a batch and held it while alive; at its end every
    // block of the batch is back in the pool.
    ASSERT_NE(page, nullptr);
    EXPECT_GT(before, 1);
    PoolCompact(DefaultPool());
    if (heap_detail::PageOf(mine) == page) {
        EXPECT_LT(page->blocksInUse, before);
    }
    // A thread's cached block freed twice is refused like any other.
    void* q = MemAlloc(40);
    MemFree(q);
    MemFree(q);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
    MemFree(mine);
}


// A big block of the default pool gets a page with room for any block a
// thread's hands may keep: once freed, it serves a bigger request where it
// is (no new page, no pool lock), and the grown block is whole.
TEST_F(HeapTest, HeldBigPageGrowsToServeABiggerRequest) {
    PoolCompact(DefaultPool());  // no kept page of an earlier test serves the first block
    std::thread([] {
        auto* p = static_cast<uint8_t*>(MemAlloc(100000));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(HeapBlockPageKind(p), kKindLarge);
        std::memset(p, 0x11, 100000);
        MemFree(p);
        auto* q = static_cast<uint8_t*>(MemAlloc(900000));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(heap_detail::PageOf(q), heap_detail::PageOf(p));
        EXPECT_GE(HeapBlockUsableSize(q), 900000u);
        std::memset(q, 0x22, 900000);
        EXPECT_EQ(q[0], 0x22);
        EXPECT_EQ(q[899999], 0x22);
        MemFree(q);
    }).join();
    EXPECT_TRUE(Calls().empty());
}

// Threads churning many big blocks at once (more than their hands keep),
// so that pages keep going to and coming from the pool: no block is handed
// to two owners, and each keeps what was written into it.
TEST_F(HeapTest, ThreadsChurnManyBigBlocks) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 1500;
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            GameRandom rng(uint32_t(300 + t));
            struct Live {
                uint8_t* p;
                size_t size;
            };
            std::vector<Live> live(24, Live{nullptr, 0});
            auto stamp = [t](const Live& l) {
                for (size_t i = 0; i < l.size - 1; i += 4093) l.p[i] = uint8_t(t + i);
                l.p[l.size - 1] = uint8_t(t);
            };
            auto intact = [t](const Live& l) {
                for (size_t i = 0; i < l.size - 1; i += 4093) {
                    if (l.p[i] != uint8_t(t + i)) return false;
                }
                return l.p[l.size - 1] == uint8_t(t);
            };
            for (int step = 0; step < kSteps; ++step) {
                Live& slot = live[size_t(step) % live.size()];
                if (slot.p) {
                    if (!intact(slot)) ++corrupted;
                    MemFree(slot.p);
                }
                size_t size = 65537 + size_t(rng.Next()) * 64 % (1 << 20);
                slot = Live{static_cast<uint8_t*>(MemAlloc(size)), size};
                if (!slot.p) {
                    ++corrupted;
                    continue;
                }
                stamp(slot);
            }
            for (Live& l : live) {
                if (l.p && !intact(l)) ++corrupted;
                MemFree(l.p);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace velmora::testing_heap
