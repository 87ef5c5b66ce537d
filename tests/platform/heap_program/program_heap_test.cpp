// The program's operator new and delete, linked into this test as into the
// game: every object, container and string lives in the heap's pools.
#include <gtest/gtest.h>

#include <atomic>

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/heap/heap_poison.h"

namespace velmora {
namespace {

bool InHeap(const void* p) { return HeapBlockPageKind(p) >= 0 && HeapBlockPool(p) == DefaultPool(); }

// Filled by a static constructor, before main and before the test framework
// sets itself up: the default pool must come into being from that first
// operator new.
std::vector<std::string>* g_beforeMain = [] {
    auto* v = new std::vector<std::string>;
    for (int i = 0; i < 100; ++i) v->push_back("static string number " + std::to_string(i));
    return v;
}();

TEST(ProgramHeapTest, AllocationsBeforeMainComeFromTheHeap) {
    ASSERT_EQ(g_beforeMain->size(), 100u);
    EXPECT_TRUE(InHeap(g_beforeMain));
    EXPECT_TRUE(InHeap(g_beforeMain->data()));
    EXPECT_TRUE(InHeap((*g_beforeMain)[99].data()));
    EXPECT_EQ((*g_beforeMain)[42], "static string number 42");
}

TEST(ProgramHeapTest, ObjectsOfEverySizeRangeAreAligned) {
    for (size_t size : {size_t(1), size_t(8), size_t(24), size_t(256), size_t(300), size_t(5000), size_t(100000)}) {
        std::unique_ptr<char[]> p(new char[size]);
        EXPECT_TRUE(InHeap(p.get())) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p.get()) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
        p[0] = 1;
        p[size - 1] = 2;
    }
    auto* ld = new long double(1.5L);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ld) % alignof(long double), 0u);
    delete ld;
}

struct alignas(64) CacheLine {
    int value[16];
};
struct alignas(4096) PageAligned {
    char bytes[100];
};

TEST(ProgramHeapTest, OverAlignedTypes) {
    std::vector<std::unique_ptr<CacheLine>> lines;
    for (int i = 0; i < 50; ++i) {
        lines.push_back(std::make_unique<CacheLine>());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lines.back().get()) % 64, 0u);
        lines.back()->value[15] = i;
    }
    auto* page = new PageAligned[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % 4096, 0u);
    page[2].bytes[99] = 1;
    delete[] page;
    void* raw = ::operator new(10, std::align_val_t(128), std::nothrow);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 128, 0u);
    ::operator delete(raw, std::align_val_t(128));
}

TEST(ProgramHeapTest, FailedAllocationsThrowOrReturnNull) {
    volatile size_t hugeSize = SIZE_MAX / 4;
    const size_t huge = hugeSize;
    EXPECT_EQ(new (std::nothrow) char[huge], nullptr);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new(huge, std::align_val_t(64), std::nothrow), nullptr);
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_THROW((void)::operator new[](huge + 1), std::bad_alloc);
    delete static_cast<int*>(nullptr);  // deleting null does nothing
}

TEST(ProgramHeapTest, ContainersInManyThreads) {
    constexpr int kThreads = 8;
    std::vector<int> bad(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &bad] {
            for (int round = 0; round < 20; ++round) {
                std::map<int, std::string> m;
                std::vector<std::unique_ptr<std::vector<int>>> vs;
                for (int i = 0; i < 300; ++i) {
                    m[i * 7 + t] = std::string(size_t(i % 300), char('a' + t));
                    vs.push_back(std::make_unique<std::vector<int>>(size_t(i % 50 + (i % 97 == 0 ? 2000 : 0)), i));
                }
                for (int i = 0; i < 300; ++i) {
                    const std::string& s = m[i * 7 + t];
                    if (s.size() != size_t(i % 300) || (!s.empty() && s.back() != char('a' + t))) ++bad[size_t(t)];
                    if (!vs[size_t(i)]->empty() && vs[size_t(i)]->back() != i) ++bad[size_t(t)];
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(bad[size_t(t)], 0) << t;
}

// Objects made on one thread and destroyed on another (as messages travel
// from the network thread to the main one): every object arrives intact and
// the heap takes each block back once, whichever thread made it.
TEST(ProgramHeapTest, ObjectsDestroyedOnAnotherThread) {
    constexpr int kObjects = 20000;
    std::vector<std::unique_ptr<std::string>> slots(kObjects);
    std::atomic<int> made{0};
    int bad = 0;
    std::thread maker([&] {
        for (int i = 0; i < kObjects; ++i) {
            slots[size_t(i)] = std::make_unique<std::string>(size_t(1 + i % 700), char('A' + i % 26));
            made.store(i + 1, std::memory_order_release);
        }
    });
    for (int i = 0; i < kObjects; ++i) {
        while (made.load(std::memory_order_acquire) <= i) std::this_thread::yield();
        const std::string& s = *slots[size_t(i)];
        if (s.size() != size_t(1 + i % 700) || s[0] != char('A' + i % 26)) ++bad;
        slots[size_t(i)].reset();
    }
    maker.join();
    EXPECT_EQ(bad, 0);
    // The maker's cached blocks went back to the pool when it ended; what
    // this thread holds goes back on compaction, and the heap still serves.
    EXPECT_GE(PoolCompact(DefaultPool()), 0);
    auto again = std::make_unique<std::string>(500, 'z');
    EXPECT_TRUE(InHeap(again->data()));
}

#if VELMORA_HEAP_POISONING
TEST(ProgramHeapTest, OverrunOfANewArrayIsCaught) {
    EXPECT_DEATH(
        {
            // Through a volatile pointer, so that only the heap's poisoning
            // can know the array's size.
            int* volatile a = new int[4];
            a[4] = 1;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace velmora
