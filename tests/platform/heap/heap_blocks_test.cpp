#include <cstdint>
#include <cstring>

#include "heap_test_support.h"

namespace velmora::testing_heap {
namespace {

using heap_detail::kKindFixed;
using heap_detail::kKindLarge;
using heap_detail::kKindSmall;
using heap_detail::kKindVariable;

void Fill(void* p, size_t n, uint8_t seed) {
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
}
bool Holds(const void* p, size_t n, uint8_t seed) {
    auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != uint8_t(seed + i * 7)) return false;
    }
    return true;
}

TEST_F(HeapTest, ZeroSizeRequestsServeUsableBlocks) {
    void* a = MemAlloc(0);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(HeapBlockUsableSize(a), 4u);
    std::memset(a, 0xAB, 4);
    void* c = MemCalloc(0, 16);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::memcmp(c, "\0\0\0\0", 4), 0);
    void* o = OperatorNew(0);
    ASSERT_NE(o, nullptr);
    static_cast<char*>(o)[0] = 1;
    void* p = PoolAlloc(pool_, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, a);
    MemFree(a);
    MemFree(c);
    MemFree(o);
    PoolFree(p);
    MemFree(nullptr);  // ignored
    EXPECT_TRUE(Calls().empty());
}

struct SizeCase {
    size_t size;
    int kind;
    size_t usable;  // 0: only at least the size
};

TEST_F(HeapTest, SizeRangesPickThePageKind) {
    const SizeCase cases[] = {
        {1, kKindSmall, 7},      {4, kKindSmall, 7},       {7, kKindSmall, 15},
        {8, kKindSmall, 15},     {255, kKindSmall, 263},   {256, kKindSmall, 263},
        {257, kKindVariable, 0}, {4096, kKindVariable, 0}, {4097, kKindLarge, 0},
        {70000, kKindLarge, 0},
    };
    for (const SizeCase& c : cases) {
        void* p = PoolAlloc(pool_, c.size, 0);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(HeapBlockPageKind(p), c.kind) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << c.size;
        EXPECT_EQ(HeapBlockPool(p), pool_);
        if (c.usable) {
            EXPECT_EQ(HeapBlockUsableSize(p), c.usable) << c.size;
        }
        EXPECT_GE(HeapBlockUsableSize(p), c.size);
        Fill(p, c.size, uint8_t(c.size));
        EXPECT_TRUE(Holds(p, c.size, uint8_t(c.size)));
        EXPECT_EQ(PoolFree(p), 0);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, SmallBlocksAreReusedFromTheirClassList) {
    void* a = PoolAlloc(pool_, 40, 0);
    void* b = PoolAlloc(pool_, 40, 0);
    ASSERT_TRUE(a && b);
    // Carved one after the other: 8 * 5 + 8 bytes apart.
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 48);
    PoolFree(a);
    EXPECT_EQ(PoolAlloc(pool_, 44, 0), a);  // the same class 5
    void* other = PoolAlloc(pool_, 48, 0);  // class 6: not the freed block
    EXPECT_NE(other, a);
}

TEST_F(HeapTest, SmallPageRemainderBecomesAFreeBlock) {
    // Class 32 blocks take 264 bytes; a 64 KB page holds 247 of them and
    // leaves a remainder that must be handed out, not lost.
    std::vector<void*> blocks;
    for (int i = 0; i < 248; ++i) blocks.push_back(PoolAlloc(pool_, 256, 0));
    EXPECT_EQ(PoolPageCount(pool_, kKindSmall), 2);
    // The rest of the first page (257 bytes) became one class-31 block.
    void* fromRemainder = PoolAlloc(pool_, 248, 0);
    ASSERT_NE(fromRemainder, nullptr);
    EXPECT_EQ(heap_detail::PageOf(fromRemainder), heap_detail::PageOf(blocks[0]));
    for (void* p : blocks) PoolFree(p);
    PoolFree(fromRemainder);
}

TEST_F(HeapTest, ReallocRules) {
    void* fresh = MemRealloc(nullptr, 24);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(MemRealloc(fresh, 0), nullptr);  // freed
    // The freed block is the next one of its class again.
    void* again = MemAlloc(24);
    EXPECT_EQ(again, fresh);
    MemFree(again);

    // Small: in place within the class, moved (contents kept) across.
    void* s = PoolAlloc(pool_, 16, 0);
    Fill(s, 16, 1);
    EXPECT_EQ(PoolRealloc(s, 20), s);
    void* s2 = PoolRealloc(s, 24);
    ASSERT_NE(s2, nullptr);
    EXPECT_NE(s2, s);
    EXPECT_TRUE(Holds(s2, 16, 1));

    // Variable: blocks are cut from the end of free space, so q lies just
    // below p, the last block of the page. With p freed, q grows into its
    // space in place (but no further: the page ends there).
    void* p = PoolAlloc(pool_, 300, 0);
    void* q = PoolAlloc(pool_, 300, 0);
    ASSERT_EQ(static_cast<char*>(p) - static_cast<char*>(q), 304);
    Fill(q, 300, 2);
    PoolFree(p);
    EXPECT_EQ(PoolRealloc(q, 600), q);
    EXPECT_TRUE(Holds(q, 300, 2));
    Fill(q, 600, 2);
    void* moved = PoolRealloc(q, 1000);
    ASSERT_NE(moved, q);
    EXPECT_TRUE(Holds(moved, 600, 2));
    q = moved;
    EXPECT_EQ(PoolRealloc(q, 400), q);  // shrinks by splitting
    EXPECT_TRUE(Holds(q, 300, 2));
    // Beyond the large-block limit it moves to a page of its own.
    void* big = PoolRealloc(q, 10000);
    ASSERT_NE(big, q);
    EXPECT_EQ(HeapBlockPageKind(big), kKindLarge);
    EXPECT_TRUE(Holds(big, 300, 2));

    // Large: the page's committed part grows and shrinks in place.
    Fill(big, 10000, 3);
    size_t before = PoolCommittedBytes(pool_);
    EXPECT_EQ(PoolRealloc(big, 40000), big);
    EXPECT_EQ(PoolCommittedBytes(pool_), before + 40960 - 12288);
    EXPECT_TRUE(Holds(big, 10000, 3));
    EXPECT_EQ(PoolRealloc(big, 5000), big);
    EXPECT_EQ(PoolCommittedBytes(pool_), before + 8192 - 12288);
    EXPECT_TRUE(Holds(big, 5000, 3));
    // Growing past its 64 KB region: in place when the addresses after it
    // are free, moved otherwise; the contents survive either way.
    void* huge = PoolRealloc(big, 300000);
    ASSERT_NE(huge, nullptr);
    EXPECT_TRUE(Holds(huge, 5000, 3));
    Fill(huge, 300000, 4);
    // Back below the limit: moved into a small block, and the large page
    // goes back to the system (nothing is retained in this part).
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    void* small = PoolRealloc(huge, 100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(HeapBlockPageKind(small), kKindSmall);
    EXPECT_TRUE(Holds(small, 100, 4));
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 0);
    PoolFree(small);
    PoolFree(s2);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, FailedReallocKeepsTheOldBlock) {
    void* p = PoolAlloc(pool_, 5000, 0);
    Fill(p, 5000, 9);
    EXPECT_EQ(PoolRealloc(p, SIZE_MAX), nullptr);
    EXPECT_EQ(PoolRealloc(p, SIZE_MAX - 2), nullptr);
    ASSERT_EQ(PoolSetCeiling(pool_, uint32_t(PoolCommittedBytes(pool_) + 4096)), 0);
    EXPECT_EQ(PoolRealloc(p, 200000), nullptr);
    EXPECT_TRUE(Holds(p, 5000, 9));
    EXPECT_EQ(PoolFree(p), 0);
}

TEST_F(HeapTest, LargeBlockPageIsReturnedOnFree) {
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    size_t base = PoolCommittedBytes(pool_);
    void* p = PoolAlloc(pool_, 4097, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 1);
    // 4097 + header rounded up to 4 KB.
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 8192);
    PoolFree(p);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 0);
    EXPECT_EQ(PoolCommittedBytes(pool_), base);
}

TEST_F(HeapTest, EmptyLargePageKeptBelowTheRetainedMinimumAndReused) {
    size_t base = PoolCommittedBytes(pool_);
    auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, 20000, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 20480);
    // Releasing it would leave the pool below 256 KB: the page stays,
    // committed and counted.
    PoolFree(p);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 1);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 20480);
    // Freed again: refused, the kept page is not counted twice.
    EXPECT_EQ(PoolFree(p), -1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
    Calls().clear();

    // The next large request its 64 KB reservation holds takes the same
    // page. Its committed part grows to what the request needs and keeps
    // what it has up to the request's 64 KB boundary.
    const struct {
        size_t size;
        size_t committed;
    } reuse[] = {{20000, 20480}, {5000, 20480}, {60000, 61440}, {4097, 61440}};
    for (const auto& r : reuse) {
        auto* q = static_cast<uint8_t*>(PoolAlloc(pool_, r.size, 0));
        EXPECT_EQ(q, p) << r.size;
        EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 1) << r.size;
        EXPECT_EQ(PoolCommittedBytes(pool_), base + r.committed) << r.size;
        EXPECT_EQ(HeapBlockUsableSize(q), r.committed - heap_detail::kPageHeaderSize) << r.size;
        Fill(q, r.size, uint8_t(r.size));
        EXPECT_TRUE(Holds(q, r.size, uint8_t(r.size)));
        EXPECT_EQ(PoolFree(q), 0);
    }
    // Too big for the kept reservation: a page of its own (128 KB region).
    auto* big = static_cast<uint8_t*>(PoolAlloc(pool_, 100000, 0));
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, p);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 2);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 61440 + 102400);
    Fill(big, 100000, 5);
    PoolFree(big);
    // Beyond the request's 64 KB boundary a reused page gives its memory
    // back: the first kept page that fits (the newest) serves 5000 bytes
    // with 64 KB committed, not 100 KB.
    auto* again = static_cast<uint8_t*>(PoolAlloc(pool_, 5000, 0));
    EXPECT_EQ(again, big);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 61440 + 65536);
    Fill(again, 5000, 6);
    EXPECT_EQ(PoolFree(again), 0);
    EXPECT_TRUE(Calls().empty());

    // Compaction gives every kept page back.
    EXPECT_EQ(PoolCompact(pool_), 2);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 0);
    EXPECT_EQ(PoolCommittedBytes(pool_), base);
}

TEST_F(HeapTest, EmptyLargePageReleasedAtOrAboveTheRetainedMinimum) {
    // Two blocks of about 300 KB: freeing the first leaves the pool above
    // 256 KB, so its page goes; freeing the second would leave it below, so
    // that page is kept.
    size_t base = PoolCommittedBytes(pool_);
    void* a = PoolAlloc(pool_, 300000, 0);
    void* b = PoolAlloc(pool_, 300000, 0);
    ASSERT_TRUE(a && b);
    PoolFree(a);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 1);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 303104);
    PoolFree(b);
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 1);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 303104);
}

TEST_F(HeapTest, KeptEmptyPagesGiveWayToTheCeiling) {
    // A kept page that cannot hold the next request is released first
    // rather than letting that request fail against the ceiling.
    size_t base = PoolCommittedBytes(pool_);
    void* a = PoolAlloc(pool_, 60000, 0);
    PoolFree(a);
    ASSERT_EQ(PoolPageCount(pool_, kKindLarge), 1);
    ASSERT_EQ(PoolSetCeiling(pool_, uint32_t(base + 100 * 1024)), 0);
    void* b = PoolAlloc(pool_, 90000, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(PoolPageCount(pool_, kKindLarge), 1);
    EXPECT_EQ(PoolCommittedBytes(pool_), base + 90112);
    PoolFree(b);
}

TEST_F(HeapTest, EmptyPagesKeptBelowTheRetainedMinimum) {
    // A lone variable-size page keeps the pool far below 256 KB: kept.
    void* p = PoolAlloc(pool_, 1000, 0);
    PoolFree(p);
    EXPECT_EQ(PoolPageCount(pool_, kKindVariable), 1);
    size_t kept = PoolCommittedBytes(pool_);
    // Reused by the next request rather than asking the system again.
    void* again = PoolAlloc(pool_, 1000, 0);
    EXPECT_EQ(PoolCommittedBytes(pool_), kept);
    PoolFree(again);

    // Above the minimum, an emptied page goes back to the system.
    std::vector<void*> fill;
    while (PoolCommittedBytes(pool_) < heap_detail::kDefaultRetainedMinimum + 65536) {
        fill.push_back(PoolAlloc(pool_, 3000, 0));
    }
    int pages = PoolPageCount(pool_, kKindVariable);
    ASSERT_GT(pages, 16);
    // Free everything: pages are released while the pool stays at or above
    // 256 KB, and the rest are kept.
    for (void* b : fill) PoolFree(b);
    EXPECT_LT(PoolPageCount(pool_, kKindVariable), pages);
    EXPECT_GE(PoolCommittedBytes(pool_) + heap_detail::kDefaultPageSize, heap_detail::kDefaultRetainedMinimum);
    EXPECT_LT(PoolCommittedBytes(pool_), heap_detail::kDefaultRetainedMinimum + heap_detail::kDefaultPageSize);
    EXPECT_GT(PoolPageCount(pool_, kKindVariable), 0);

    // Compaction releases every empty page regardless.
    EXPECT_GT(PoolCompact(pool_), 0);
    EXPECT_EQ(PoolPageCount(pool_, kKindVariable), 0);
}

TEST_F(HeapTest, ReleasedSmallPageLeavesNoStaleFreeBlocks) {
    ASSERT_EQ(PoolSetRetainedMinimum(pool_, 0), 0);
    // Blocks of several classes on one page, then all freed: the page goes
    // back to the system with free blocks of its own on the class lists.
    void* a = PoolAlloc(pool_, 16, 0);
    void* b = PoolAlloc(pool_, 64, 0);
    void* c = PoolAlloc(pool_, 16, 0);
    PoolFree(a);
    PoolFree(b);
    PoolFree(c);
    EXPECT_EQ(PoolPageCount(pool_, kKindSmall), 0);
    // Allocating those classes again must come from a fresh page, never from
    // the released memory.
    for (int i = 0; i < 3; ++i) {
        void* x = PoolAlloc(pool_, 16, 0);
        void* y = PoolAlloc(pool_, 64, 0);
        ASSERT_TRUE(x && y);
        std::memset(x, 1, 16);
        std::memset(y, 2, 64);
        EXPECT_EQ(PoolPageCount(pool_, kKindSmall), 1);
        PoolFree(x);
        PoolFree(y);
    }
}

TEST_F(HeapTest, CallocZeroesReusedMemoryAndRejectsOverflow) {
    void* dirty = MemAlloc(60);
    std::memset(dirty, 0xFF, 60);
    MemFree(dirty);
    auto* z = static_cast<uint8_t*>(MemCalloc(3, 20));
    ASSERT_EQ(static_cast<void*>(z), dirty);  // the same class-7 block
    for (int i = 0; i < 60; ++i) EXPECT_EQ(z[i], 0) << i;
    MemFree(z);

    const struct {
        size_t count, size;
    } overflow[] = {
        {SIZE_MAX / 2 + 1, 2},
        {0x10000, 0x10001},        // wraps in 32 bits
        {0x100000001ull, 0x100000000ull},  // wraps in 64 bits
        {SIZE_MAX, SIZE_MAX},
    };
    for (const auto& o : overflow) EXPECT_EQ(MemCalloc(o.count, o.size), nullptr) << o.count << "x" << o.size;
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, OversizedRequestsFailCleanly) {
    // Rounding these up to 4, or adding a page header, would wrap.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 3, SIZE_MAX - 40, size_t(kMaxHeapRequest) + 1}) {
        EXPECT_EQ(MemAlloc(size), nullptr) << size;
        EXPECT_EQ(OperatorNew(size), nullptr) << size;
        EXPECT_EQ(PoolAlloc(pool_, size, 0), nullptr) << size;
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HeapTest, PageSizeSettings) {
    const struct {
        uint32_t request;
        int pageSize;
    } cases[] = {{1, 4096}, {4096, 4096}, {5000, 8192}, {16384, 16384}, {20000, 32768}, {40000, 65535}};
    for (const auto& c : cases) EXPECT_EQ(PoolSetPageSize(pool_, c.request), c.pageSize) << c.request;
    ASSERT_EQ(PoolSetPageSize(pool_, 4096), 4096);
    // The large-block limit follows as a quarter of the page.
    void* v = PoolAlloc(pool_, 1024, 0);
    void* l = PoolAlloc(pool_, 1025, 0);
    EXPECT_EQ(HeapBlockPageKind(v), kKindVariable);
    EXPECT_EQ(HeapBlockPageKind(l), kKindLarge);
    PoolFree(v);
    PoolFree(l);

    HeapPool* units = PoolCreate(kPoolUnits64K, 4096, 0);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(PoolSetPageSize(units, 4096), 65535);
    void* u = PoolAlloc(units, 5000, 0);
    EXPECT_EQ(HeapBlockPageKind(u), kKindVariable);
    EXPECT_EQ(PoolCommittedBytes(units), heap_detail::kPoolFirstPageSize + 65536);
    PoolFree(u);
    EXPECT_EQ(PoolDestroy(units), 0);
}

TEST_F(HeapTest, FixedSizeBlocks) {
    HeapPool* pool = PoolCreate(0, 4096, 40);
    ASSERT_NE(pool, nullptr);
    void* a = PoolAllocFixed(pool, kMemZeroInit);
    void* b = PoolAllocFixed(pool, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(HeapBlockPageKind(a), kKindFixed);
    EXPECT_EQ(HeapBlockUsableSize(a), 40u);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 40);
    EXPECT_EQ(std::memcmp(a, std::string(40, '\0').data(), 40), 0);
    // Once fixed pages exist their block size cannot change.
    EXPECT_EQ(PoolSetFixedSize(pool, 64), -1);
    PoolFree(a);
    EXPECT_EQ(PoolAllocFixed(pool, 0), a);
    // Too large for the page: refused.
    HeapPool* other = PoolCreate(0, 4096, 0);
    EXPECT_EQ(PoolSetFixedSize(other, 5000), -1);
    EXPECT_EQ(PoolSetFixedSize(other, 33), 40);
    PoolDestroy(other);
    PoolDestroy(pool);
}

TEST_F(HeapTest, SeparatePagesServeFlaggedRequests) {
    void* a = PoolAlloc(pool_, 1000, kMemSeparatePages);
    void* b = PoolAlloc(pool_, 1000, 0);
    EXPECT_EQ(HeapBlockPageKind(a), heap_detail::kKindVariableSeparate);
    EXPECT_EQ(HeapBlockPageKind(b), kKindVariable);
    void* moved = PoolRealloc(a, 3000);  // grows in place or stays separate
    EXPECT_EQ(HeapBlockPageKind(moved), heap_detail::kKindVariableSeparate);
    PoolFree(moved);
    PoolFree(b);
}

TEST_F(HeapTest, DestroyReleasesEverythingAndInvalidatesThePool) {
    HeapPool* pool = PoolCreate(kPoolSerialize, 0, 0);
    for (size_t size : {8u, 300u, 5000u, 100u, 2000u}) ASSERT_NE(PoolAlloc(pool, size, 0), nullptr);
    EXPECT_GT(PoolCommittedBytes(pool), heap_detail::kPoolFirstPageSize);
    EXPECT_EQ(PoolDestroy(pool), 0);
    // The pool's memory is gone; a fresh pool is usable again.
    HeapPool* next = PoolCreate(kPoolSerialize, 0, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(PoolAlloc(next, 64, 0), nullptr);
    EXPECT_EQ(PoolDestroy(next), 0);
}

}  // namespace
}  // namespace velmora::testing_heap

namespace velmora::testing_heap {
namespace {

TEST_F(HeapTest, PoolOf64KUnitsCarvesPagesFromItsRegion) {
    HeapPool* pool = PoolCreate(kPoolUnits64K, 0, 0);
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(pool->region, nullptr);
    ASSERT_EQ(PoolSetRetainedMinimum(pool, 0), 0);  // emptied pages go back at once
    const uint8_t* lo = pool->region;
    const uint8_t* hi = lo + heap_detail::kRegionUnits * 0x10000;
    auto inside = [&](void* p) { return static_cast<uint8_t*>(p) >= lo && static_cast<uint8_t*>(p) < hi; };
    void* s = PoolAlloc(pool, 32, 0);
    void* v = PoolAlloc(pool, 5000, 0);
    void* l = PoolAlloc(pool, 100000, 0);
    ASSERT_TRUE(s && v && l);
    EXPECT_TRUE(inside(s));
    EXPECT_TRUE(inside(v));
    EXPECT_TRUE(inside(l));
    // Pages are counted in whole 64 KB units: 64 K + 64 K + 128 K.
    EXPECT_EQ(PoolCommittedBytes(pool), heap_detail::kPoolFirstPageSize + 4 * 0x10000);
    std::memset(l, 7, 100000);
    PoolFree(l);
    EXPECT_EQ(PoolCommittedBytes(pool), heap_detail::kPoolFirstPageSize + 2 * 0x10000);
    // The freed units serve the next page of their size.
    void* again = PoolAlloc(pool, 100000, 0);
    EXPECT_EQ(again, l);
    PoolFree(again);

    // When the region is full the request is out of memory.
    Script().answers = {HeapBoxAnswer::kIgnore};
    std::vector<void*> big;
    for (int i = 0; i < 5; ++i) big.push_back(PoolAlloc(pool, 60u << 20, 0));
    EXPECT_TRUE(big[0] && big[1] && big[2] && big[3]);
    EXPECT_EQ(big[4], nullptr);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "Out of memory.  Please free some memory, then choose retry.");
    for (void* p : big) PoolFree(p);
    EXPECT_EQ(PoolDestroy(pool), 0);
}

}  // namespace
}  // namespace velmora::testing_heap
