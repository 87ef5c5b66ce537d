// Both collision passes of a tick: 16 fortresses in 8 touching pairs, the
// pairs spread over a field of 300 mountain shapes (the fortress-mountain
// map), each fortress moving so that contacts happen every tick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/fort_mesh.h"
#include "game/unit_data.h"
#include "render/instance/model_instance.h"
#include "fort/hex_neighbours.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/session_pools.h"
#include "platform/base/clock.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"

namespace velmora {
namespace {

// A block of 5 x 5 normal hexes round the core.
void FillBlock(Fort* fort) {
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    for (uint32_t x = 14; x <= 18; ++x)
        for (uint32_t y = 14; y <= 18; ++y) fort->hexGrid[HexPos{x, y}.Index()] = kHexPresent | 100u;
    RebuildNeighbourMasks(fort);
}

void BM_CollisionPasses16Forts(benchmark::State& state) {
    ManualClock clock;
    SetClock(&clock);
    TheGameClock.Reset();
    BuildHexDistanceOrder();
    CreateFortPool();
    FortTuning& t = TheFortTuning();
    t.At(0x68) = 100.0f;
    t.At(0xe8) = 0.5f, t.At(0xec) = 0.25f, t.At(0xf0) = 0.0f, t.At(0x100) = 0.3f, t.At(0x108) = 0.0f;
    std::vector<Fort*> forts;
    for (int i = 0; i < 16; ++i) {
        Fort* f = TheFortFreeList.first;
        FortSpec spec;
        spec.flags = kFortPresent | kFortDrawn | kFortCollidesWithForts | kFortCollidesWithWorld;
        spec.ownId = uint8_t(0x10 | (i % 4));
        if (!f || !f->InitFortFromSpec(spec, 0, 0)) {
            state.SkipWithError("no fortress");
            return;
        }
        FillBlock(f);
        if (!BuildFortress(f)) {
            state.SkipWithError("no fortress");
            return;
        }
        f->mass = 100.0f;
        f->damageFlags = kFortNoContactDamage | kFortNoWorldContactDamage;
        forts.push_back(f);
    }
    // 300 square mountains, 60 wide, on a 20 x 15 lattice 100 apart.
    std::vector<std::unique_ptr<ModelInstance>> instances;
    std::vector<std::unique_ptr<ObjectCollisionShape>> shapes;
    std::vector<CollisionShape*> list;
    for (int k = 0; k < 300; ++k) {
        const float cx = float(k % 20) * 100.0f, cz = float(k / 20) * 100.0f;
        auto s = std::make_unique<ObjectCollisionShape>();
        const std::vector<GridPoint> square = {
            {cx - 30, 0, cz + 30}, {cx - 30, 0, cz - 30}, {cx + 30, 0, cz - 30}, {cx + 30, 0, cz + 30}};
        s->SetShapeOutline(square.data(), 4);
        s->heightCheckOff = 1;
        s->tall = 1;
        CellSetArray built;
        CellSetArray::Builder b = built.BeginBuild();
        for (float x = cx - 30; x <= cx + 30; x += 30)
            for (float z = cz - 30; z <= cz + 30; z += 30) built.AddKey(b, SectorKeyAt(x, z));
        built.EndBuild(b);
        instances.push_back(std::make_unique<ModelInstance>());
        instances.back()->cells = MakeCellSet(built).release();
        s->AttachToModel(instances.back().get());
        s->listIndex = k;
        list.push_back(s.get());
        shapes.push_back(std::move(s));
    }
    SectorMaps[kFortMountainMap].BuildFromList(list);
    SectorMaps[kFortMountainMap].Widen(1);
    // Pairs 10 apart, each pair at a mountain's edge.
    auto place = [&] {
        for (int p = 0; p < 8; ++p) {
            const float x = float(p % 4) * 200.0f + 40.0f, z = float(p / 4) * 200.0f + 3.0f;
            forts[size_t(2 * p)]->x = x - 5, forts[size_t(2 * p)]->z = z;
            forts[size_t(2 * p + 1)]->x = x + 5, forts[size_t(2 * p + 1)]->z = z + 1;
            forts[size_t(2 * p)]->velocityX = 0.5f;
            forts[size_t(2 * p + 1)]->velocityX = -0.5f;
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        place();
        state.ResumeTiming();
        CheckFortressCollisions();
        CheckFortressWorldCollisions();
    }
    if (forts[0]->builderCooldown == 0) state.SkipWithError("no contact");
    ClearSectorMaps();
    for (auto& i : instances) FreeObjectCells(i.get());
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    DeleteFortArray(FortRegistry);
    DestroyGrowArrayHolder(&FortRegistry);
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    SetClock(nullptr);
}
BENCHMARK(BM_CollisionPasses16Forts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
