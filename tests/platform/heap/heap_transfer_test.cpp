// Blocks that move between the default pool's threads: small blocks given
// back in whole batches and taken whole by another thread, buffers grown by
// realloc on several threads at once, and big buffers a thread keeps for
// its next request.
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "heap_test_support.h"
#include "platform/base/game_random.h"
#include "platform/heap/thread_cache.h"

namespace velmora::testing_heap {
namespace {

using heap_detail::kKindLarge;
using heap_detail::kKindSmall;

// Waits until flag holds at least n (the threads below take turns).
void WaitFor(const std::atomic<int>& flag, int n) {
    while (flag.load(std::memory_order_acquire) < n) std::this_thread::yield();
}

TEST_F(HeapTest, SmallBatchesGivenBackByOneThreadServeAnother) {
    constexpr size_t kSize = 40;  // one class throughout
    constexpr size_t kBlocks = 6000;
    const size_t c = heap_detail::SmallClassOf(kSize);
    // Far more than a thread keeps: most of the blocks leave the first
    // thread's list in batches while it is still running.
    ASSERT_GT(kBlocks, 4 * heap_detail::kThreadHoldBatches * heap_detail::ThreadBatchOf(c));
    HeapPool* pool = DefaultPool();
    ASSERT_NE(pool, nullptr);
    // Emptied pages go whatever the pool holds besides (restored below).
    PoolSetRetainedMinimum(pool, 0);
    PoolCompact(pool);
    const int pagesBefore = PoolPageCount(pool, kKindSmall);

    std::atomic<int> step{0};
    std::vector<uint8_t*> freedByFirst;
    std::set<uint8_t*> firstSet;
    size_t reused = 0;
    size_t damaged = 0;
    size_t refusedAgain = 0;
    std::thread first([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            auto* p = static_cast<uint8_t*>(MemAlloc(kSize));
            if (!p) break;  // counted below: fewer blocks than asked for
            std::memset(p, 0x11, kSize);
            freedByFirst.push_back(p);
        }
        for (uint8_t* p : freedByFirst) MemFree(p);
        firstSet.insert(freedByFirst.begin(), freedByFirst.end());
        step.store(1, std::memory_order_release);
        WaitFor(step, 2);  // alive until the second thread is done
    });
    std::thread second([&] {
        WaitFor(step, 1);
        // Every block the first thread gave up is free, wherever it waits
        // (that thread's list or a batch in the pool): freeing one again is
        // refused.
        const size_t before = Calls().size();
        for (size_t i = 0; i < freedByFirst.size(); i += 97) MemFree(freedByFirst[i]);
        refusedAgain = Calls().size() - before;
        std::vector<uint8_t*> mine;
        for (size_t i = 0; i < kBlocks; ++i) {
            auto* p = static_cast<uint8_t*>(MemAlloc(kSize));
            if (!p) break;
            std::memset(p, uint8_t(i), kSize);
            if (firstSet.count(p)) ++reused;
            mine.push_back(p);
        }
        // No block was handed out twice: each still holds its own bytes.
        for (size_t i = 0; i < mine.size(); ++i) {
            for (size_t k = 0; k < kSize; ++k) {
                if (mine[i][k] != uint8_t(i)) {
                    ++damaged;
                    break;
                }
            }
        }
        EXPECT_EQ(std::set<uint8_t*>(mine.begin(), mine.end()).size(), mine.size());
        for (uint8_t* p : mine) MemFree(p);
        step.store(2, std::memory_order_release);
    });
    first.join();
    second.join();

    ASSERT_EQ(freedByFirst.size(), kBlocks);
    EXPECT_EQ(damaged, 0u);
    EXPECT_EQ(refusedAgain, (freedByFirst.size() + 96) / 97);
    for (const BoxCall& call : Calls()) EXPECT_EQ(call.text, "MEM_BAD_FREE_BLOCK");
    // The second thread was served the first one's blocks (all but those
    // the first still held in its own list), not fresh pages.
    EXPECT_GE(reused, kBlocks - heap_detail::kThreadHoldBatches * heap_detail::ThreadBatchOf(c));
    // Both threads have ended; blocks still waiting in batches are put back
    // by the query itself, so every emptied page goes.
    EXPECT_LE(PoolPageCount(pool, kKindSmall), pagesBefore + 1);
    PoolSetRetainedMinimum(pool, heap_detail::kDefaultRetainedMinimum);
}

TEST_F(HeapTest, BuffersGrownOnManyThreadsKeepTheirContents) {
    // Each thread grows a buffer from 16 bytes to 256 KB by half again,
    // checking at every step that what it wrote is still there, while the
    // others do the same on the same pool.
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    HeapPool* pool = DefaultPool();
    ASSERT_NE(pool, nullptr);
    std::atomic<int> lost{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const auto seed = uint8_t(t * 50 + round);
                uint8_t* b = nullptr;
                size_t filled = 0;
                for (size_t n = 16; n < (256u << 10); n += n / 2) {
                    auto* q = static_cast<uint8_t*>(MemRealloc(b, n));
                    if (!q) {
                        ++failed;
                        break;
                    }
                    for (size_t i = 0; i < filled; ++i) {
                        if (q[i] != uint8_t(seed + i * 7)) {
                            ++lost;
                            break;
                        }
                    }
                    for (size_t i = filled; i < n; ++i) q[i] = uint8_t(seed + i * 7);
                    b = q;
                    filled = n;
                }
                MemFree(b);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, ThreadKeepsABigBufferForItsNextRequest) {
    HeapPool* pool = DefaultPool();
    ASSERT_NE(pool, nullptr);
    std::thread([&] {
        // A megabyte buffer freed and asked for again (a little smaller):
        // the thread held its page and hands the same one back.
        auto* p = static_cast<uint8_t*>(MemAlloc(1000000));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(HeapBlockPageKind(p), kKindLarge);
        heap_detail::PageHeader* page = heap_detail::PageOf(p);
        p[0] = 1;
        p[999999] = 2;
        MemFree(p);
        EXPECT_TRUE(heap_detail::HeldByThreadCache(page, p));
        // Held, it is still a freed block: freeing it again is refused.
        MemFree(p);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
        auto* q = static_cast<uint8_t*>(MemAlloc(800000));
        EXPECT_EQ(q, p);
        EXPECT_FALSE(heap_detail::HeldByThreadCache(page, q));
        q[799999] = 3;
        MemFree(q);
    }).join();
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(HeapTest, ThreadHandsOutTheSmallestKeptPageThatFits) {
    std::thread([&] {
        // Twenty buffers of a game's frame freed together come back as the
        // same twenty pages: the thread keeps them all.
        std::set<void*> freed;
        for (int i = 0; i < 20; ++i) {
            void* p = MemAlloc(40000 + size_t(i) * 1000);
            ASSERT_NE(p, nullptr);
            freed.insert(p);
        }
        for (void* p : freed) MemFree(p);
        std::set<void*> again;
        for (int i = 0; i < 20; ++i) again.insert(MemAlloc(40000 + size_t(i) * 1000));
        EXPECT_EQ(again, freed);
        for (void* p : again) MemFree(p);
        // Of two kept pages that both fit, the smaller one serves: the
        // bigger stays for a bigger request.
        void* small = MemAlloc(150000);
        void* big = MemAlloc(250000);
        ASSERT_NE(small, nullptr);
        ASSERT_NE(big, nullptr);
        MemFree(small);
        MemFree(big);
        void* q = MemAlloc(140000);
        EXPECT_EQ(q, small);
        void* r = MemAlloc(240000);
        EXPECT_EQ(r, big);
        MemFree(q);
        MemFree(r);
    }).join();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, FullListsAreFiledWhileAnotherThreadHoldsThePoolLock) {
    // A thread that frees far more small blocks than it keeps files whole
    // chains in the transfer store; that must not wait for the pool's lock,
    // which a thread carving fresh pages may hold for a long while.
    constexpr size_t kSize = 40;
    constexpr size_t kBlocks = 6000;
    const size_t c = heap_detail::SmallClassOf(kSize);
    // Enough that the list and its spare fill and several chains are filed.
    ASSERT_GT(kBlocks, 4 * heap_detail::ThreadChainOf(c));
    HeapPool* pool = DefaultPool();
    ASSERT_NE(pool, nullptr);
    std::atomic<int> step{0};
    std::vector<uint8_t*> blocks;
    std::thread freer([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            auto* p = static_cast<uint8_t*>(MemAlloc(kSize));
            if (!p) break;
            blocks.push_back(p);
        }
        step.store(1, std::memory_order_release);
        WaitFor(step, 2);  // the pool's lock is held from here on
        for (uint8_t* p : blocks) MemFree(p);
        step.store(3, std::memory_order_release);
    });
    WaitFor(step, 1);
    pool->lock.Lock();
    step.store(2, std::memory_order_release);
    // Wait for the frees (a free that needed the lock would wait for ever:
    // after ten seconds the lock is let go and the test fails).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (step.load(std::memory_order_acquire) < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool freedWhileHeld = step.load(std::memory_order_acquire) == 3;
    pool->lock.Unlock();
    freer.join();
    ASSERT_EQ(blocks.size(), kBlocks);
    EXPECT_TRUE(freedWhileHeld);
    EXPECT_TRUE(Calls().empty());
    // The filed chains are whole and free: every block comes back once when
    // this thread asks for as many, and none of them is handed out twice.
    const std::set<uint8_t*> freed(blocks.begin(), blocks.end());
    std::set<uint8_t*> again;
    size_t reused = 0;
    for (size_t i = 0; i < kBlocks; ++i) {
        auto* p = static_cast<uint8_t*>(MemAlloc(kSize));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(again.insert(p).second);
        reused += freed.count(p);
    }
    // The freeing thread has ended and put back what it held; all but the
    // blocks this thread's own list already had come from it.
    EXPECT_GE(reused, kBlocks - 2 * heap_detail::ThreadChainOf(c));
    for (uint8_t* p : again) MemFree(p);
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace velmora::testing_heap
