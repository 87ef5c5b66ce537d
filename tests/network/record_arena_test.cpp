#include <gtest/gtest.h>

#include <map>
#include <random>

#include "network/record_arena.h"

namespace velmora {
namespace {

TEST(RecordArenaTest, AReleasedBlockMergesWithBothNeighbours) {
    RecordArena arena(1000);
    uint8_t* a = arena.Allocate(96);
    uint8_t* b = arena.Allocate(96);
    uint8_t* c = arena.Allocate(96);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(arena.OffsetOf(a), 4u);
    EXPECT_EQ(arena.OffsetOf(b), 104u);
    ASSERT_TRUE(arena.Release(a));
    ASSERT_TRUE(arena.Release(c));  // joins the free tail
    EXPECT_EQ(arena.FreeBlockCount(), 2u);
    ASSERT_TRUE(arena.Release(b));  // between two free blocks: one block again
    EXPECT_EQ(arena.FreeBlockCount(), 1u);
    EXPECT_EQ(arena.LargestFree(), 1000u);
    EXPECT_NE(arena.Allocate(996), nullptr);
    EXPECT_EQ(arena.Allocate(1), nullptr);
}

TEST(RecordArenaTest, RefusesWhatItDidNotHandOut) {
    RecordArena arena(256);
    uint8_t* a = arena.Allocate(16);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(arena.Release(a + 1));
    EXPECT_FALSE(arena.Release(nullptr));
    EXPECT_TRUE(arena.Release(a));
    EXPECT_FALSE(arena.Release(a));  // twice
    EXPECT_EQ(arena.Allocate(253), nullptr);
    EXPECT_NE(arena.Allocate(252), nullptr);
}

// Random allocations and releases against a model of the block: first fit
// in address order, no overlap, every byte accounted for, and one block once
// everything is back.
TEST(RecordArenaTest, MatchesAFirstFitModelUnderRandomTraffic) {
    RecordArena arena;
    std::mt19937 random(57);
    std::map<uint32_t, uint32_t> live;  // start of block (hidden word) -> size with the word
    std::vector<uint8_t*> pointers;
    auto modelFirstFit = [&](uint32_t need) -> int64_t {
        uint32_t at = 0;
        for (const auto& [start, size] : live) {
            if (start - at >= need) return at;
            at = start + size;
        }
        return arena.Size() - at >= need ? int64_t(at) : -1;
    };
    for (int step = 0; step < 20000; ++step) {
        const bool allocate = pointers.empty() || random() % 100 < 55;
        if (allocate) {
            const uint32_t size = 5 + random() % 1200;
            const int64_t expected = modelFirstFit(size + 4);
            uint8_t* p = arena.Allocate(size);
            if (expected < 0) {
                EXPECT_EQ(p, nullptr);
                continue;
            }
            ASSERT_NE(p, nullptr) << "step " << step;
            ASSERT_EQ(arena.OffsetOf(p) - 4, uint32_t(expected)) << "step " << step;
            live[uint32_t(expected)] = size + 4;
            pointers.push_back(p);
        } else {
            const size_t i = random() % pointers.size();
            live.erase(arena.OffsetOf(pointers[i]) - 4);
            ASSERT_TRUE(arena.Release(pointers[i]));
            pointers[i] = pointers.back();
            pointers.pop_back();
        }
        uint32_t used = 0;
        for (const auto& [start, size] : live) used += size;
        ASSERT_EQ(arena.FreeBytes(), arena.Size() - used);
        ASSERT_EQ(arena.UsedBlockCount(), live.size());
        // Free blocks are maximal: as many as the gaps between live blocks.
        uint32_t gaps = 0, at = 0;
        for (const auto& [start, size] : live) {
            if (start > at) ++gaps;
            at = start + size;
        }
        if (at < arena.Size()) ++gaps;
        ASSERT_EQ(arena.FreeBlockCount(), gaps) << "step " << step;
    }
    for (uint8_t* p : pointers) ASSERT_TRUE(arena.Release(p));
    EXPECT_EQ(arena.FreeBlockCount(), 1u);
    EXPECT_EQ(arena.LargestFree(), RecordArena::kDefaultSize);
}

}  // namespace
}  // namespace velmora
