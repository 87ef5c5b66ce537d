#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "game/session_pools.h"
#include "fort/hex_neighbours.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;

TEST(FortFlags, EffectiveFlagsFromRequested) {
    struct Case {
        uint32_t requested, effective;
    } cases[] = {
        {0x1000, 0x1000},                                   // dying, not present
        {0x1, 0x1},
        {0x0, 0x0},
        {0xFFFFFFFF & ~0x7u, 0xC5B011F8},                   // absent: only the absent mask stays
        {0x1 | 0x2 | 0xFFFF0000, (0x3 | 0xFFFF0000) & 0xC5B073FF},  // vanishing
        {0x1 | 0x4 | 0xC00 | 0x4000, 0x5 | 0x4000},                  // appearing: no building meanwhile
        {0x1 | 0x8000, 0x1 | 0x8000},                       // present, no transition: kept
        {0x8000, 0x0},                                      // absent: 0x8000 is outside the absent mask
        {0x1 | 0x1000 | 0x400 | 0x800 | 0x400000, 0x1 | 0x1000},    // dying clears build and unit bits
        {0x1 | 0x1000 | 0x100 | 0x200000, 0x1 | 0x1000 | 0x100 | 0x200000},
    };
    for (const Case& c : cases) {
        Fort fort(nullptr, nullptr);
        fort.requestedFlags = c.requested;
        fort.UpdateFlags();
        EXPECT_EQ(fort.effectiveFlags, c.effective) << std::hex << c.requested;
        fort.Release();
    }
}

TEST(FortName, KeepsAtMost32CharactersAndTheTerminatingZero) {
    FortList free;
    Fort fort(nullptr, &free);
    EXPECT_STREQ(fort.name, "No Name");
    const std::string exact(32, 'a');
    SetFortName(&fort, exact.c_str());
    EXPECT_EQ(std::string(fort.name), exact);
    EXPECT_EQ(fort.name[32], '\0');
    SetFortName(&fort, (exact + "bcd").c_str());
    EXPECT_EQ(std::string(fort.name), exact);
    fort.Release();
    UnlinkFort(&fort);
}

TEST(FortPool, SixteenFortressesOnTheFreeList) {
    FortGameFixture game;
    EXPECT_EQ(TheFortList.first, nullptr);
    int onFreeList = 0;
    for (Fort* f = TheFortFreeList.first; f; f = f->next) ++onFreeList;
    EXPECT_EQ(onFreeList, kFortPoolSize);
    for (int i = 0; i < kFortPoolSize; ++i) {
        Fort* fort = FortRegistry->At<Fort>(i);
        ASSERT_NE(fort, nullptr);
        EXPECT_EQ(fort->index, i);
        EXPECT_EQ(fort->pendingRemoval, 1u);
        EXPECT_STREQ(fort->name, "No Name");
        EXPECT_EQ(std::memcmp(&fort->transform, &kIdentityMatrix4, sizeof(Matrix4)), 0);
        EXPECT_EQ(fort->units->capacity, kFortUnitCapacity);
        EXPECT_EQ(fort->scanPeriod, 0u);
        int freeObjects = 0;
        for (MovingObject* o = fort->freeObjects.head; o; o = o->next) ++freeObjects;
        EXPECT_EQ(freeObjects, kFortObjectPoolSize);
        EXPECT_EQ(fort->activeObjects.head, nullptr);
    }
}

TEST(FortNeighbourMasks, SingleUpdatesAgreeWithAFullRebuild) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({}, 0, 0);
    ASSERT_NE(fort, nullptr);
    uint32_t seed = 7;
    for (int step = 0; step < 400; ++step) {
        seed = seed * 1103515245u + 12345u;
        const HexPos pos{(seed >> 8) % 32, (seed >> 16) % 32};
        fort->Cell(pos) ^= kHexPresent;
        UpdateHexNeighbours(fort, pos);
    }
    uint32_t incremental[kFortCellCount];
    std::memcpy(incremental, fort->neighbourMask, sizeof incremental);
    RebuildNeighbourMasks(fort);
    EXPECT_EQ(std::memcmp(incremental, fort->neighbourMask, sizeof incremental), 0);
    // Edge cells see no neighbours outside the grid.
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    for (HexCell& c : fort->hexGrid) c = kHexPresent;
    RebuildNeighbourMasks(fort);
    EXPECT_EQ(fort->neighbourMask[(HexPos{16, 16}).Index()], 63u);
    EXPECT_EQ(fort->neighbourMask[(HexPos{0, 0}).Index()], 0b011000u);   // E, SE (even row 0: SW is off-grid)
    EXPECT_EQ(fort->neighbourMask[(HexPos{31, 1}).Index()], 0b100011u);  // odd row at the right edge: W, NW, SW
}

TEST(AsciiFort, PictureRoundTripsThroughTheGrid) {
    FortGameFixture game;
    // Rows 14..17 from x = 14; the seven-hex unit's centre is (16, 15).
    const AsciiRows picture = {
        ". o u u .",
        " o u U u o",
        ". o u u #",
        " . x o u .",
    };
    Fort* fort = game.BringIntoPlay(picture, 14, 14);
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(test::JoinRows(test::FortToAscii(*fort, 14, 14, 5, 4)), test::JoinRows(picture));
    EXPECT_EQ(fort->units->count, 2);
    EXPECT_EQ(HexHitPoints(fort->Cell({18, 16})), 200u);
    EXPECT_EQ(fort->Cell({15, 17}), kHexPresent | kHexCrater);
    // 14 normal hexes (the crater among them) and one fortified: 10 + 14 + 2.
    EXPECT_FLOAT_EQ(fort->mass, 26.0f);
    EXPECT_FLOAT_EQ(fort->hexCost[0], 16.0f);
    EXPECT_FALSE(test::BuildFortFromAscii(fort, {"o z"}, 0, 0));
    EXPECT_FALSE(test::BuildFortFromAscii(fort, {"o o"}, 31, 0));
}

}  // namespace
}  // namespace velmora
