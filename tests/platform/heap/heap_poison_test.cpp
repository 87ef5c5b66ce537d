/*
 * Under AddressSanitizer, checks that a pool block opens exactly its requested bytes and closes
 * them again on free. Some tests query the poison state directly, others make a stray write that
 * must end a child process. Without the sanitizer, one skipped test takes their place.
 */
#include "heap_test_support.h"
#include "platform/heap/heap_poison.h"

namespace velmora::testing_heap {
namespace {

#if VELMORA_HEAP_POISONING

TEST_F(HeapTest, OnlyTheRequestedBytesAreAddressable) {
    for (size_t size : {size_t(1), size_t(10), size_t(200), size_t(1000), size_t(6000)}) {
        auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, size, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(__asan_address_is_poisoned(p)) << size;
        EXPECT_FALSE(__asan_address_is_poisoned(p + size - 1)) << size;
        // For size 10, p + 9 is open and p + 10 is closed.
        EXPECT_TRUE(__asan_address_is_poisoned(p + size)) << size;
        PoolFree(p);
        // A freed large block's page is gone altogether.
        if (size <= 4096) {
            EXPECT_TRUE(__asan_address_is_poisoned(p)) << size;
        }
    }
    // Resizing moves the boundary with the size.
    auto* p = static_cast<uint8_t*>(PoolAlloc(pool_, 300, 0));
    // The block must stay put, because the checks below still go through p.
    ASSERT_EQ(PoolRealloc(p, 280), p);
    EXPECT_TRUE(__asan_address_is_poisoned(p + 280));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 279));
    PoolFree(p);
}

TEST_F(HeapTest, OverrunIsCaughtBySanitizer) {
    // The write happens in a child process, so this process's pool stays intact; volatile keeps
    // the unused store from being optimised away.
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile uint8_t*>(PoolAlloc(pool_, 24, 0));
            p[24] = 1;
        },
        "use-after-poison");
}

TEST_F(HeapTest, UseAfterFreeIsCaughtBySanitizer) {
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile uint8_t*>(PoolAlloc(pool_, 600, 0));
            PoolFree(const_cast<uint8_t*>(p));
            p[0] = 1;
        },
        "use-after-poison");
}

TEST_F(HeapTest, DoubleFreeOfASmallBlockIsRefused) {
    void* p = PoolAlloc(pool_, 24, 0);
    ASSERT_EQ(PoolFree(p), 0);
    // Refused with a return value and one report, not a sanitizer abort.
    EXPECT_EQ(PoolFree(p), -1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].text, "MEM_BAD_FREE_BLOCK");
}

#else

TEST(HeapPoisonTest, NeedsAddressSanitizer) { GTEST_SKIP() << "built without AddressSanitizer"; }

#endif

}  // namespace
}  // namespace velmora::testing_heap
