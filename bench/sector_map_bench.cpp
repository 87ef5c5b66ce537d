// The world's collision queries and their set-up: sector-map look-ups,
// the projectiles' world checks against four maps, a fortress outline
// against a shape part, building the six maps from cell sets in memory,
// and reading the six cache files with their stamps.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "platform/file/file_system.h"
#include "render/instance/model_instance.h"
#include "support/temp_dir.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_contacts.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Shapes with cell sets of their own, for maps built in memory.
struct ShapeField {
    std::vector<std::unique_ptr<ModelInstance>> instances;
    std::vector<std::unique_ptr<ObjectCollisionShape>> shapes;
    std::vector<CollisionShape*> list;
    ~ShapeField() {
        for (auto& i : instances) FreeObjectCells(i.get());
    }
    // A shape covering the sectors column c0..c1, row r0..r1.
    ObjectCollisionShape* Add(int32_t c0, int32_t r0, int32_t c1, int32_t r1, const HeightGrid* grid) {
        CellSetArray built;
        CellSetArray::Builder b = built.BeginBuild();
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) built.AddKey(b, SectorKey(c, r));
        built.EndBuild(b);
        instances.push_back(std::make_unique<ModelInstance>());
        instances.back()->cells = MakeCellSet(built).release();
        shapes.push_back(std::make_unique<ObjectCollisionShape>());
        ObjectCollisionShape* s = shapes.back().get();
        s->AttachToModel(instances.back().get());
        s->listIndex = int32_t(list.size());
        s->category = kCategoryMountain;
        const float x0 = -150000.0f + 64.0f * float(c0), z0 = -150000.0f + 64.0f * float(r0);
        const float x1 = -150000.0f + 64.0f * float(c1 + 1), z1 = -150000.0f + 64.0f * float(r1 + 1);
        Matrix4 m = kIdentityMatrix4;
        m.m[12] = (x0 + x1) / 2, m.m[14] = (z0 + z1) / 2;
        s->SetMatrix(m);
        s->box[0] = x0, s->box[1] = x1, s->box[2] = z0, s->box[3] = z1;
        s->SetSharedGrid(grid);
        list.push_back(s);
        return s;
    }
};

// A 40 x 40 hill of height 50 round the origin (model frame).
std::unique_ptr<HeightGrid> Hill() {
    auto g = std::make_unique<HeightGrid>(-64.0f, -64.0f, 64.0f, 64.0f, 3.2f);
    for (int r = 0; r < g->rows; ++r)
        for (int c = 0; c < g->columns; ++c) {
            const float dx = g->SampleX(c), dz = g->SampleZ(r);
            g->SetSample(c, r, std::max(0.0f, 50.0f - std::sqrt(dx * dx + dz * dz)));
        }
    return g;
}

uint32_t NextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

void BM_SectorMapFind(benchmark::State& state) {
    ShapeField field;
    for (int32_t k = 0; k < 5000; ++k) field.Add(2000 + k % 100, 2000 + k / 100, 2000 + k % 100, 2000 + k / 100, nullptr);
    SectorMap map;
    map.BuildFromList(field.list);
    std::vector<int32_t> keys(4096);
    uint32_t seed = 7;
    for (int32_t& key : keys)
        key = SectorKey(2000 + int32_t(NextRandom(&seed) % 100), 2000 + int32_t(NextRandom(&seed) % 60));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(keys[i]));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_SectorMapFind);

// 300 moving objects over four maps holding about three shapes a sector.
void BM_WorldChecks300(benchmark::State& state) {
    const std::unique_ptr<HeightGrid> hill = Hill();
    ShapeField fields[4];
    SectorMap maps[4];
    for (int m = 0; m < 4; ++m) {
        for (int32_t k = 0; k < 300; ++k) {
            const int32_t c = 2300 + (k * 7 + m) % 40, r = 2300 + (k * 13 + m * 3) % 40;
            fields[m].Add(c, r, c + 1, r + 1, hill.get());
        }
        maps[m].BuildFromList(fields[m].list);
    }
    std::vector<std::array<float, 6>> moves;
    uint32_t seed = 11;
    for (int i = 0; i < 300; ++i) {
        const float x = -150000.0f + 64.0f * 2300 + float(NextRandom(&seed) % 2560);
        const float z = -150000.0f + 64.0f * 2300 + float(NextRandom(&seed) % 2560);
        moves.push_back({x, 60.0f, z, x + 3.0f, float(NextRandom(&seed) % 60), z + 2.0f});
    }
    for (auto _ : state) {
        int hits = 0;
        for (const auto& mv : moves) {
            const int32_t key = SectorKeyAt(mv[3], mv[5]);
            for (const SectorMap& map : maps) {
                const SectorEntry* e = map.Find(key);
                if (!e) continue;
                for (uint32_t k = 0; k < e->count; ++k)
                    if (e->items[k]->TestPoint(mv.data(), mv.data() + 3, nullptr)) {
                        ++hits;
                        break;
                    }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_WorldChecks300)->Unit(benchmark::kMicrosecond);

// A 200-point fortress outline (radius 30) against a 60-point part: pushed
// 5 units into a mountain of radius 100 (range 0), and the worst case of
// two equal circles 20 apart, where clipping rejects almost nothing
// (range 1).
void BM_TestFortress(benchmark::State& state) {
    const bool worst = state.range(0) == 1;
    FortList list, free;
    Fort fort(&list, &free);
    fort.effectiveFlags = kFortCollidesWithWorld;
    fort.x = worst ? 20.0f : 125.0f, fort.z = 0, fort.height = 100;
    for (int i = 0; i < 200; ++i) {
        const float a = float(i) * 6.2831853f / 200;
        fort.mesh.outline.push_back({30 * std::cos(a), 30 * std::sin(a)});
    }
    fort.mesh.outlineCount = 200;
    const float radius = worst ? 30.0f : 100.0f;
    std::vector<GridPoint> part;
    for (int i = 0; i < 60; ++i) {
        const float a = -float(i) * 6.2831853f / 60;
        part.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    CollisionShape shape;
    shape.SetShapeOutline(part.data(), int32_t(part.size()));
    shape.heightCheckOff = 1;
    for (auto _ : state) {
        fort.worldOutline.built = 0;
        WorldContacts.Clear();
        shape.TestFortress(&fort);
        benchmark::DoNotOptimize(WorldContacts.count);
    }
    if (WorldContacts.count == 0) state.SkipWithError("no crossing found");
}
BENCHMARK(BM_TestFortress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1000 placed objects with shapes and cells in memory (500 each in the
// world and the mission layer); the caches are neither read nor written.
void BM_BuildSectorMaps1000(benchmark::State& state) {
    FreeWorld();
    InitWorld();
    ModelTypeCount = 2;
    ModelTypes[0] = ModelType{};
    ModelTypes[0].category = kCategoryMountain;
    ModelTypes[1] = ModelType{};
    ModelTypes[1].category = kCategoryBuilding;
    const std::unique_ptr<HeightGrid> hill = Hill();
    ShapeField field;
    for (int k = 0; k < 1000; ++k) {
        const int layer = k < 500 ? kLayerWorld : kLayerMission;
        WorldObject* o = TakeFreeWorldObject(layer);
        PlacementRecord r;
        r.layer = uint32_t(layer);
        r.modelType = uint32_t(k % 2);
        o->InitFromRecord(r);
        const int32_t c = 2300 + (k * 7) % 60, row = 2300 + (k * 13) % 60;
        ObjectCollisionShape* s = field.Add(c, row, c + 1 + k % 3, row + 1, hill.get());
        s->tall = uint32_t(k % 3 == 0);
        // The object owns its collider: the field lets it go.
        field.shapes.back().release();
        o->collider = s;
        s->owner = o;
    }
    AlternateViewSwitch = 1;
    for (auto _ : state) {
        BuildSectorMaps();
        benchmark::DoNotOptimize(SectorMaps[kMountainMap].Total());
    }
    AlternateViewSwitch = 0;
    ClearSectorMaps();
    FreeWorld();  // the shapes with their objects; the cells with the field
    ModelTypeCount = 0;
}
BENCHMARK(BM_BuildSectorMaps1000)->Unit(benchmark::kMillisecond);

// The six cache files of a world of 250 shapes, read with their stamps.
void BM_ReadSixCaches(benchmark::State& state) {
    test::TempDir dir;
    if (!FileSystem::Create(dir.Path())) {
        state.SkipWithError("no file layer");
        return;
    }
    const std::unique_ptr<HeightGrid> hill = Hill();
    ShapeField field;
    for (int32_t k = 0; k < 250; ++k) {
        const int32_t c = 2300 + (k * 7) % 50, r = 2300 + (k * 13) % 50;
        field.Add(c, r, c + 2, r + 2, hill.get());
    }
    std::vector<SectorMap> maps(kSectorMapCount);
    std::vector<uint64_t> prints;
    for (int m = 0; m < kSectorMapCount; ++m) {
        maps[size_t(m)].BuildFromList(field.list);
        if (m >= kFortMountainMap) maps[size_t(m)].Widen(1);
        prints.push_back(SectorMapFingerprint(SectorMapKind(m), m >= kFortMountainMap ? 1 : 0, field.list, field.list.size()));
        if (!maps[size_t(m)].Write("map" + std::to_string(m) + ".sxm", field.list, prints.back())) {
            state.SkipWithError("cannot write the caches");
            FileSystem::Destroy();
            return;
        }
    }
    for (auto _ : state) {
        bool ok = true;
        for (int m = 0; m < kSectorMapCount; ++m) {
            SectorMap read;
            // The fingerprint is computed at each load, as BuildSectorMaps does.
            const uint64_t print = SectorMapFingerprint(SectorMapKind(m), m >= kFortMountainMap ? 1 : 0, field.list,
                                                        field.list.size());
            ok = read.Read("map" + std::to_string(m) + ".sxm", field.list, print) && ok;
        }
        if (!ok) state.SkipWithError("a cache was refused");
    }
    FileSystem::Destroy();
}
BENCHMARK(BM_ReadSixCaches)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
