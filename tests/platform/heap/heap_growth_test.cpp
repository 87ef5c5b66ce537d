// Growing blocks by realloc: a large block grows inside its page's
// reservation without moving, a block that becomes large leaves itself room
// to go on growing there, and a big block whose neighbouring addresses are
// taken moves without its contents being lost.
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "heap_test_support.h"
#include "platform/heap/heap_poison.h"
#include "platform/heap/span_cache.h"

namespace velmora::testing_heap {
namespace {

using heap_detail::kKindLarge;

void FillGrowthPattern(void* p, size_t n, uint8_t seed) {
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 13);
}
bool HoldsGrowthPattern(const void* p, size_t n, uint8_t seed) {
    auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != uint8_t(seed + i * 13)) return false;
    }
    return true;
}

// The bytes a caller asked for are open to the sanitizer, the next one is
// not (checked only where the sanitizer runs).
void ExpectOpenExactly(const void* p, size_t n) {
#if VELMORA_HEAP_POISONING
    auto* b = static_cast<const uint8_t*>(p);
    EXPECT_FALSE(__asan_address_is_poisoned(b + n - 1)) << n;
    EXPECT_TRUE(__asan_address_is_poisoned(b + n)) << n;
#else
    (void)p;
    (void)n;
#endif
}

TEST_F(HeapTest, DefaultPoolBlockGrowsInPlaceThroughEveryStep) {
    // From a medium block into a page of its own, then by half again each
    // step: once large, the block never moves while its reservation lasts.
    auto* p = static_cast<uint8_t*>(MemAlloc(3000));
    ASSERT_NE(p, nullptr);
    FillGrowthPattern(p, 3000, 1);
    auto* large = static_cast<uint8_t*>(MemRealloc(p, 20000));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(HeapBlockPageKind(large), kKindLarge);
    EXPECT_TRUE(HoldsGrowthPattern(large, 3000, 1));
    size_t size = 20000;
    FillGrowthPattern(large, size, 2);
    int moves = 0;
    uint8_t* b = large;
    while (size < 70000) {
        size_t next = size + size / 2;
        auto* q = static_cast<uint8_t*>(MemRealloc(b, next));
        ASSERT_NE(q, nullptr) << next;
        if (q != b) ++moves;
        ASSERT_TRUE(HoldsGrowthPattern(q, size, 2)) << next;
        FillGrowthPattern(q, next, 2);
        ExpectOpenExactly(q, next);
        EXPECT_GE(HeapBlockUsableSize(q), next);
        b = q;
        size = next;
    }
    // 20000 took a page with room for four times itself.
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(b, large);
    // Shrinking stays in place too, and closes the bytes given up.
    auto* smaller = static_cast<uint8_t*>(MemRealloc(b, 30000));
    EXPECT_EQ(smaller, b);
    EXPECT_TRUE(HoldsGrowthPattern(smaller, 30000, 2));
    ExpectOpenExactly(smaller, 30000);
    MemFree(smaller);
    EXPECT_TRUE(Calls().empty());
}

// A buffer of the default pool grown step by step through the small and
// medium sizes: each move leaves it room for the next step, which it takes
// where it is. Every step keeps the contents and opens exactly the bytes
// asked for, whatever room the block has.
TEST_F(HeapTest, DefaultPoolBufferGrownByHalfMovesAtMostEveryOtherStep) {
    struct Case {
        size_t from;
        size_t until;
    };
    // Small sizes only, medium only, and through both into a page of its own.
    for (const Case& c : {Case{16, 256}, Case{300, 4000}, Case{16, 40000}}) {
        SCOPED_TRACE(c.from);
        auto* b = static_cast<uint8_t*>(MemAlloc(c.from));
        ASSERT_NE(b, nullptr);
        size_t size = c.from;
        FillGrowthPattern(b, size, 7);
        int steps = 0;
        int moves = 0;
        while (size + size / 2 <= c.until) {
            const size_t next = size + size / 2;
            auto* q = static_cast<uint8_t*>(MemRealloc(b, next));
            ASSERT_NE(q, nullptr) << next;
            ++steps;
            if (q != b) ++moves;
            ASSERT_TRUE(HoldsGrowthPattern(q, size, 7)) << next;
            ExpectOpenExactly(q, next);
            EXPECT_GE(HeapBlockUsableSize(q), next);
            FillGrowthPattern(q, next, 7);
            b = q;
            size = next;
        }
        ASSERT_GE(steps, 6);
        EXPECT_LE(moves, (steps + 1) / 2) << steps << " steps";
        // Shrinking back within the room keeps the place and closes the rest.
        auto* same = static_cast<uint8_t*>(MemRealloc(b, size - size / 4));
        EXPECT_EQ(same, b);
        EXPECT_TRUE(HoldsGrowthPattern(same, size - size / 4, 7));
        ExpectOpenExactly(same, size - size / 4);
        MemFree(same);
        // The block is free now: growing it again is refused.
        EXPECT_EQ(MemRealloc(same, size), nullptr);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
        Calls().clear();
    }
}

TEST_F(HeapTest, LargeBlockGrowsInPlaceAndCountsItsBytes) {
    auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, 100000, 0));
    ASSERT_NE(p, nullptr);
    FillGrowthPattern(p, 100000, 3);
    const size_t before = PoolCommittedBytes(pool_);
    // Within its 128 KB region: the same block, a few more pages counted.
    EXPECT_EQ(PoolRealloc(p, 120000), p);
    EXPECT_EQ(PoolCommittedBytes(pool_), before + 20480);
    EXPECT_TRUE(HoldsGrowthPattern(p, 100000, 3));
    ExpectOpenExactly(p, 120000);
    PoolFree(p);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, BigBlockHemmedInMovesWithItsContents) {
    // A 300 KB block whose next addresses belong to someone else cannot
    // grow where it is: its memory moves to a bigger region whole.
    heap_detail::SpanCacheDrain();
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, 300000, 0));
    ASSERT_NE(p, nullptr);
    FillGrowthPattern(p, 300000, 4);
    auto* page = heap_detail::PageOf(p);
    auto* after = reinterpret_cast<uint8_t*>(page) + page->reserved;
    // The next block usually lands right after it; otherwise a mapping of
    // our own takes those addresses.
    auto* neighbour = static_cast<uint8_t*>(PoolAlloc(pool_, 300000, 0));
    ASSERT_NE(neighbour, nullptr);
    FillGrowthPattern(neighbour, 300000, 6);
    void* fence = nullptr;
    if (reinterpret_cast<uint8_t*>(heap_detail::PageOf(neighbour)) != after) {
        fence = mmap(after, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (fence != after) GTEST_SKIP() << "the addresses after the block could not be taken";
    }
    const size_t before = PoolCommittedBytes(pool_);
    const size_t oldCommitted = page->committed;

    auto* q = static_cast<uint8_t*>(PoolRealloc(p, 3000000));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_EQ(HeapBlockPageKind(q), kKindLarge);
    EXPECT_EQ(HeapBlockPool(q), pool_);
    EXPECT_TRUE(HoldsGrowthPattern(q, 300000, 4));
    // Moved, not copied: the old addresses are no longer mapped at all (a
    // copied block's page would wait in the region cache).
    unsigned char resident = 0;
    EXPECT_NE(mincore(page, 4096, &resident), 0);
    ExpectOpenExactly(q, 3000000);
    FillGrowthPattern(q, 3000000, 5);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 2);
    EXPECT_EQ(PoolCommittedBytes(pool_), before + heap_detail::PageOf(q)->committed - oldCommitted);
    // The neighbour was left alone.
    EXPECT_TRUE(HoldsGrowthPattern(neighbour, 300000, 6));
    if (fence) munmap(fence, 4096);
    // The moved block goes on growing and is freed like any other.
    auto* r = static_cast<uint8_t*>(PoolRealloc(q, 4000000));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(HoldsGrowthPattern(r, 3000000, 5));
    EXPECT_EQ(PoolFree(r), 0);
    EXPECT_EQ(PoolFree(neighbour), 0);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 0);
    EXPECT_TRUE(Calls().empty());
}

// A large block freed on a thread of the default pool stays in that thread's
// hands; a later, bigger request on the thread that no held page fits takes
// the held page when its reservation holds the request: the page grows where
// it is, its new bytes counted in the pool, and exactly the requested bytes
// open. One that passes the reservation, or the pool's ceiling, does not.
TEST_F(HeapTest, HeldLargePageGrowsWhereItIsForABiggerRequest) {
    struct Case {
        size_t first;
        size_t second;
        uint32_t ceilingRoom;  // bytes the ceiling leaves above the pool's use, 0: none
        bool samePage;
    };
    const Case cases[] = {
        {5000, 40000, 0, true},       // 8 KB of a 64 KB region grows to 40 KB
        {5000, 65000, 0, true},       // to the end of the region
        {5000, 70000, 0, false},      // past it: a page of its own
        {20000, 60000, 0, true},
        {5000, 40000, 16384, false},  // past the ceiling: refused, reported
    };
    HeapPool* pool = DefaultPool();
    const uint32_t ceiling = heap_detail::Ceiling(pool);
    for (const Case& c : cases) {
        Script() = BoxScript{};
        // A thread of its own: its hands are empty at the start, and what it
        // holds goes back when it ends.
        std::thread([&] {
            PoolCompact(pool);  // no empty page kept from before serves the request
            auto* p = static_cast<uint8_t*>(MemAlloc(c.first));
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(HeapBlockPageKind(p), kKindLarge);
            FillGrowthPattern(p, c.first, 1);
            MemFree(p);
            const size_t before = PoolCommittedBytes(pool);
            if (c.ceilingRoom) {
                ASSERT_EQ(PoolSetCeiling(pool, uint32_t(before + c.ceilingRoom)), 0);
            }
            auto* q = static_cast<uint8_t*>(MemAlloc(c.second));
            const size_t after = PoolCommittedBytes(pool);
            ASSERT_EQ(PoolSetCeiling(pool, ceiling), 0);
            auto pageBytes = [](size_t n) { return (n + heap_detail::kPageHeaderSize + 4095) & ~size_t(4095); };
            if (c.ceilingRoom) {
                EXPECT_EQ(q, nullptr) << c.second;
                EXPECT_EQ(after, before) << c.second;
                EXPECT_EQ(Calls().size(), 1u) << c.second;
                return;
            }
            ASSERT_NE(q, nullptr) << c.second;
            EXPECT_EQ(q == p, c.samePage) << c.first << " -> " << c.second;
            EXPECT_EQ(after - before, c.samePage ? pageBytes(c.second) - pageBytes(c.first) : pageBytes(c.second))
                << c.first << " -> " << c.second;
            EXPECT_GE(HeapBlockUsableSize(q), c.second);
            ExpectOpenExactly(q, c.second);
            FillGrowthPattern(q, c.second, 7);
            EXPECT_TRUE(HoldsGrowthPattern(q, c.second, 7));
            MemFree(q);
            EXPECT_TRUE(Calls().empty());
        }).join();
    }
}

}  // namespace
}  // namespace velmora::testing_heap
