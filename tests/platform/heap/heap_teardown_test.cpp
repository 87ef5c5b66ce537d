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

namespace velmora::testing_heap {
namespace {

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

}  // namespace
}  // namespace velmora::testing_heap
