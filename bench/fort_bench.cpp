// The fortress tick and the mesh rebuild.
//
// BM_FortTick: UpdateFort for 16 flying fortresses of 40 units each (one
// tick, every fortress; target under 1 ms on one core).
// BM_BuildFortress700: BuildFortress of a fortress of 700 hexes (target
// under 0.5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "fort/hex_neighbours.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/clock.h"
#include "unit/fort_unit.h"

namespace {

using namespace velmora;

// This is an upper limit: a fortress takes fewer when the scan in the constructor finds fewer
// usable cells.
constexpr int kUnitsPerFort = 40;

// A block of hexes around the core: `count` cells nearest it.
void FillHexes(Fort* fort, int count) {
    // `count` must not exceed kFortCellCount, since the first `count` entries of `order` are read.
    // The sort isn't stable, so among cells equally far from the core at the rim, which ones make
    // the cut is unspecified.
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    int order[kFortCellCount];
    for (int i = 0; i < kFortCellCount; ++i) order[i] = i;
    std::sort(order, order + kFortCellCount, [](int a, int b) { return HexDistanceTable[a] < HexDistanceTable[b]; });
    for (int i = 0; i < count; ++i) fort->hexGrid[order[i]] = kHexPresent | 100u;
    // The cells were written straight into the grid, so the masks are rebuilt once, after the last
    // cell is in place.
    RebuildNeighbourMasks(fort);
}

class FortWorld {
public:
    FortWorld() {
        SetClock(&clock_);
        TheGameClock.Reset();
        BuildHexDistanceOrder();
        FortTuning& t = TheFortTuning();
        t.At(0x68) = 100.0f;
        t.At(0xA4) = t.At(0xB4) = t.At(0x78) = t.At(0x8C) = t.At(0x88) = 1.0f;
        t.At(0xBC) = 0.1f;
        t.At(0xC0) = 20.0f;
        t.At(0x94) = 2.0f;
        t.At(0x98) = 4.0f;
        t.At(0x9C) = 2.0f;
        UnitTypeAt(1)->maxHitPoints = 50.0f;
        CreateFortPool();
        for (int f = 0; f < kFortPoolSize; ++f) {
            // The head of the free list is read afresh on every pass, which relies on
            // InitFortFromSpec taking the fortress off that list.
            Fort* fort = TheFortFreeList.first;
            FortSpec spec;
            spec.flags = kFortPresent | kFortDrawn | kFortMayFly | kFortUnitsRun;
            // Fortresses stand in a row 80 apart on alternating teams: number 3 is at x = 240 on
            // team 1.
            spec.x = float(f) * 80.0f;
            spec.team = uint32_t(f & 1);
            fort->InitFortFromSpec(spec, 0, 0);
            FillHexes(fort, 200);
            int placed = 0;
            // Scans the 16 x 16 cells from 8 to 23 each way. Both loops test `placed`, so the scan
            // ends as soon as the quota is met.
            for (uint32_t x = 8; x < 24 && placed < kUnitsPerFort; ++x)
                for (uint32_t y = 8; y < 24 && placed < kUnitsPerFort; ++y) {
                    const HexPos at{x, y};
                    if (!fort->IsHexPresent(at)) continue;
                    auto* unit = new FortUnit;
                    // A unit that can't be built stays the caller's to delete and doesn't count,
                    // so the scan goes on to the next cell.
                    if (BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(1), 1, nullptr))
                        ++placed;
                    else
                        delete unit;
                }
            fort->controlBits[1] = kControlForward;
        }
    }
    // ResetFort returns the fortress to go on with, so the loop never reads a link from one
    // already reset. The list heads are emptied after the array is deleted because they would
    // otherwise point into it.
    ~FortWorld() {
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
        SetClock(nullptr);
    }
    void Tick() {
        clock_.Advance(32);
        // The global TickIndex is itself the loop variable, so UpdateFort sees 0 during the tick
        // and the value is 1 afterwards.
        for (TickIndex = 0; TickIndex < 1; ++TickIndex)
            for (Fort* f = TheFortList.first; f; f = f->next) UpdateFort(f);
    }

private:
    ManualClock clock_{100000};
};

void BM_FortTick(benchmark::State& state) {
    FortWorld world;
    for (auto _ : state) world.Tick();
    // Counted after the timed loop, so the counter shows the units still held at the end of the
    // run.
    int units = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) units += f->units->count;
    state.counters["units"] = units;
}
BENCHMARK(BM_FortTick);

void BM_BuildFortress700(benchmark::State& state) {
    FortWorld world;
    Fort* fort = TheFortList.first;
    // Replaces the 200 hexes the constructor laid. No tick runs here, so each iteration builds
    // from the same grid.
    FillHexes(fort, 700);
    for (auto _ : state) BuildFortress(fort);
    state.counters["vertices"] = fort->mesh.vertexCount;
    state.counters["triangles"] = fort->mesh.triangleCount;
}
BENCHMARK(BM_BuildFortress700);

}  // namespace
