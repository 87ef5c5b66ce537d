#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "heap_test_support.h"
#include "platform/base/game_random.h"
#include "platform/heap/heap_poison.h"

namespace velmora::testing_heap {
namespace {

constexpr const char* kOutOfMemoryText = "Out of memory.  Please free some memory, then choose retry.";

TEST(HeapErrorTextTest, TextsByCode) {
    EXPECT_STREQ(HeapErrorText(2), kOutOfMemoryText);
    EXPECT_STREQ(HeapErrorText(7), "MEM_EXCEEDED_CEILING");
    EXPECT_STREQ(HeapErrorText(10), "MEM_BAD_MEM_POOL");
    EXPECT_STREQ(HeapErrorText(14), "MEM_BAD_POINTER");
    // 15 has a name of its own but shows the internal error, like 1 and
    // anything unknown.
    for (int code : {0, 1, 15, 16, -3}) EXPECT_STREQ(HeapErrorText(code), "MEM_INTERNAL_ERROR") << code;
}

TEST_F(HeapTest, OutOfMemoryRetryRepeatsTheAllocation) {
    Script().answers = {HeapBoxAnswer::kRetry, HeapBoxAnswer::kIgnore};
    InjectVmFailuresForTesting(1);
    void* p = PoolAlloc(pool_, 10000, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].caption, "Heap Library");
    EXPECT_EQ(Calls()[0].text, kOutOfMemoryText);
    EXPECT_TRUE(Calls()[0].retryAllowed);
    PoolFree(p);
}

TEST_F(HeapTest, OutOfMemoryIgnoreReturnsNull) {
    Script().answers = {HeapBoxAnswer::kIgnore};
    InjectVmFailuresForTesting(1000);
    EXPECT_EQ(PoolAlloc(pool_, 10000, 0), nullptr);
    EXPECT_EQ(Calls().size(), 1u);
    // A variable-size request that cannot get a page falls back to a large
    // block, which asks the same question.
    Calls().clear();
    EXPECT_EQ(PoolAlloc(pool_, 1000, 0), nullptr);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, kOutOfMemoryText);
    // And a small request without a small page tries the same road.
    Calls().clear();
    EXPECT_EQ(PoolAlloc(pool_, 16, 0), nullptr);
    EXPECT_EQ(Calls().size(), 1u);
    InjectVmFailuresForTesting(0);
    EXPECT_NE(PoolAlloc(pool_, 16, 0), nullptr);
}

TEST_F(HeapTest, RetryTwiceThenIgnore) {
    Script().answers = {HeapBoxAnswer::kRetry, HeapBoxAnswer::kRetry, HeapBoxAnswer::kIgnore};
    InjectVmFailuresForTesting(1000);
    EXPECT_EQ(PoolAlloc(pool_, 10000, 0), nullptr);
    EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(HeapTest, CompactionIsTriedBeforeAskingTheUser) {
    // An empty page kept for reuse is given back before the box appears.
    void* p = PoolAlloc(pool_, 1000, 0);
    PoolFree(p);
    ASSERT_EQ(PoolPageCount(pool_, heap_detail::kKindVariable), 1);
    Script().answers = {HeapBoxAnswer::kIgnore};
    InjectVmFailuresForTesting(1);
    void* big = PoolAlloc(pool_, 10000, 0);
    EXPECT_NE(big, nullptr);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(PoolPageCount(pool_, heap_detail::kKindVariable), 0);
    PoolFree(big);
}

TEST_F(HeapTest, CeilingFailsWithoutRetry) {
    ASSERT_EQ(PoolSetCeiling(pool_, uint32_t(PoolCommittedBytes(pool_)) + 16384), 0);
    Script().answers = {HeapBoxAnswer::kRetry};  // not offered: treated as OK
    EXPECT_EQ(PoolAlloc(pool_, 100000, 0), nullptr);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_EXCEEDED_CEILING");
    EXPECT_FALSE(Calls()[0].retryAllowed);
    // What still fits is served.
    Calls().clear();
    void* p = PoolAlloc(pool_, 8000, 0);
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(Calls().empty());
    PoolFree(p);
}

TEST_F(HeapTest, DamagedPoolSignatureIsRefused) {
    void* block = PoolAlloc(pool_, 100, 0);
    ASSERT_NE(block, nullptr);
    pool_->signature = 0x1234;
    EXPECT_EQ(PoolAlloc(pool_, 100, 0), nullptr);
    EXPECT_EQ(PoolFree(block), -1);  // nothing freed
    EXPECT_EQ(PoolRealloc(block, 300), nullptr);
    EXPECT_EQ(PoolCompact(pool_), -1);
    ASSERT_EQ(Calls().size(), 4u);
    for (const BoxCall& c : Calls()) {
        EXPECT_EQ(c.text, "MEM_BAD_MEM_POOL");
        EXPECT_FALSE(c.retryAllowed);
    }
    pool_->signature = heap_detail::kPoolSignature;
    // The block survived and still belongs to the pool.
    EXPECT_EQ(HeapBlockPageKind(block), heap_detail::kKindSmall);
    EXPECT_EQ(PoolFree(block), 0);
}

TEST_F(HeapTest, DamagedPageSignatureFreesNothing) {
    auto* block = static_cast<uint8_t*>(PoolAlloc(pool_, 1000, 0));
    heap_detail::PageHeader* page = heap_detail::PageOf(block);
    uint16_t saved = page->signature;
    page->signature = 0xBAD0;
    EXPECT_EQ(PoolFree(block), -1);
    EXPECT_EQ(PoolRealloc(block, 2000), nullptr);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_POINTER");
    page->signature = saved;
    EXPECT_EQ(page->blocksInUse, 1);
    EXPECT_EQ(PoolFree(block), 0);
}

TEST_F(HeapTest, ForeignPointerReportsBadPointer) {
    // A 64 KB region that is not a heap page: its first bytes are junk.
    void* region = mmap(nullptr, 0x20000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(region) + 0xFFFF) & ~uintptr_t(0xFFFF));
    std::memset(aligned, 0x5A, 0x10000);
    MemFree(aligned + 100);
    EXPECT_EQ(MemRealloc(aligned + 100, 10), nullptr);
    // A valid signature word alone is not enough: the page must be ours.
    aligned[26] = 0xD4;  // low byte of the signature word: 0xCAD4
    aligned[27] = 0xCA;
    MemFree(aligned + 200);
    ASSERT_EQ(Calls().size(), 3u);
    for (const BoxCall& c : Calls()) EXPECT_EQ(c.text, "MEM_BAD_POINTER");
    // Nothing was written into the foreign memory.
    EXPECT_EQ(aligned[100], 0x5A);
    EXPECT_EQ(aligned[199], 0x5A);
    munmap(region, 0x20000);
}

TEST_F(HeapTest, DoubleFreeOfAVariableBlockIsRefused) {
    void* keep = PoolAlloc(pool_, 600, 0);
    void* p = PoolAlloc(pool_, 600, 0);
    ASSERT_EQ(PoolFree(p), 0);
    EXPECT_EQ(PoolFree(p), -1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
    // The pool is intact: both sizes still serve.
    void* q = PoolAlloc(pool_, 600, 0);
    EXPECT_EQ(q, p);
    PoolFree(q);
    PoolFree(keep);
}

// With or without the sanitizer: a small block freed twice (or resized
// after its free) is refused, and is never handed out twice afterwards.
TEST_F(HeapTest, SmallBlockFreedTwiceIsRefusedInEveryBuild) {
    void* p = PoolAlloc(pool_, 40, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(PoolFree(p), 0);
    EXPECT_EQ(PoolFree(p), -1);
    EXPECT_EQ(PoolRealloc(p, 100), nullptr);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
    EXPECT_EQ(Calls()[1].text, "MEM_BAD_FREE_BLOCK");
    EXPECT_EQ(heap_detail::PageOf(p)->blocksInUse, 0);
    // The class list holds the block once: the next two requests of its
    // class get two different blocks.
    void* a = PoolAlloc(pool_, 40, 0);
    void* b = PoolAlloc(pool_, 40, 0);
    EXPECT_EQ(a, p);
    EXPECT_NE(b, p);
    // A block taken from the list again is in use: freeing it works once.
    EXPECT_EQ(PoolFree(a), 0);
    EXPECT_EQ(PoolFree(b), 0);
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(HeapTest, DamagedSmallBlockHeaderFreesNothing) {
    auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, 24, 0));
    ASSERT_NE(p, nullptr);
    heap_detail::RawStore8(p - 1, 200);  // no such size class
    PoolFree(p);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_BLOCK");
    // Nothing went onto a free list: the next blocks are fresh ones.
    EXPECT_NE(PoolAlloc(pool_, 24, 0), p);
    EXPECT_EQ(heap_detail::PageOf(p)->blocksInUse, 2);
    heap_detail::RawStore8(p - 1, 3);
    EXPECT_EQ(PoolFree(p), 0);
    EXPECT_EQ(heap_detail::PageOf(p)->blocksInUse, 1);
}

// A handler that runs into the same error again from inside itself.
int g_handlerCalls = 0;
HeapPool* g_failingPool = nullptr;
int NestingHandler(const HeapErrorInfo& error) {
    ++g_handlerCalls;
    if (g_handlerCalls < 5) PoolAlloc(g_failingPool, 10000, 0);  // fails again
    if (error.code == kMemBadPointer) {
        alignas(0x10000) static uint8_t junk[0x10000];
        MemFree(junk + 64);
    }
    return 0;
}

TEST_F(HeapTest, OutOfMemoryHandlerMayBeEnteredOnceMoreThenIsRefused) {
    SetHeapErrorHandler(&NestingHandler);
    g_handlerCalls = 0;
    g_failingPool = pool_;
    InjectVmFailuresForTesting(1000);
    EXPECT_EQ(PoolAlloc(pool_, 10000, 0), nullptr);
    // The outer call and one nested call; the third level is refused and
    // says so once.
    EXPECT_EQ(g_handlerCalls, 2);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "\n\rHeap error handler recursively re-entered.\n\r");
    // The bookkeeping is reset: a later error reaches the handler again.
    g_handlerCalls = 4;
    EXPECT_EQ(PoolAlloc(pool_, 10000, 0), nullptr);
    EXPECT_EQ(g_handlerCalls, 5);
}

TEST_F(HeapTest, OtherErrorsAreNotReEntered) {
    SetHeapErrorHandler(&NestingHandler);
    g_handlerCalls = 10;  // no nested allocation, only the bad free
    alignas(0x10000) static uint8_t junk[0x10000];
    MemFree(junk + 64);
    EXPECT_EQ(g_handlerCalls, 11);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "\n\rHeap error handler recursively re-entered.\n\r");
}

TEST_F(HeapTest, BoxNotShownGivesNull) {
    // The default hook prints and counts as no box; both modal styles are
    // asked before giving up.
    Script().answers = {HeapBoxAnswer::kNotShown};
    InjectVmFailuresForTesting(1000);
    EXPECT_EQ(PoolAlloc(pool_, 10000, 0), nullptr);
    EXPECT_EQ(Calls().size(), 2u);
    SetHeapErrorBoxHook(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PoolAlloc(pool_, 10000, 0), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Heap Library: Out of memory."), std::string::npos) << err;
    SetHeapErrorBoxHook(&ScriptedBox);
}

TEST_F(HeapTest, AbortEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetHeapErrorBoxHook([](const char*, const char*, bool, bool) { return HeapBoxAnswer::kAbort; });
            InjectVmFailuresForTesting(1000);
            PoolAlloc(pool_, 10000, 0);
        },
        "abnormal program termination");
}

TEST_F(HeapTest, SharedPoolsAreSerialisedAndNamed) {
    GameSrand(99);
    GameRandom reference(99);
    HeapPool* a = PoolCreate(kPoolShared, 0, 0);
    HeapPool* b = PoolCreate(kPoolShared, 0, 0);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->flags & kPoolSerialize);
    EXPECT_EQ(a->pageSize, 65535);  // shared pools work in 64 KB units
    std::string na = a->mutexName, nb = b->mutexName;
    EXPECT_EQ(na.rfind("SHI", 0), 0u) << na;
    EXPECT_NE(na, nb);
    // Name from the thread id XOR the pool address.
    GameRandom naming(uint32_t(gettid()) ^ uint32_t(reinterpret_cast<uintptr_t>(a)));
    int r1 = naming.Next();
    int r2 = naming.Next();
    char expected[24];
    std::snprintf(expected, sizeof expected, "SHI%lX", static_cast<unsigned long>(uint32_t(r1 * r2)));
    EXPECT_EQ(na, expected);
    // The game's own sequence is untouched by naming.
    EXPECT_EQ(GameRand(), reference.Next());
    void* p = PoolAlloc(a, 100, 0);
    EXPECT_NE(p, nullptr);
    PoolFree(p);
    PoolDestroy(a);
    PoolDestroy(b);
}

}  // namespace
}  // namespace velmora::testing_heap
