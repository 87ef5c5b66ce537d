#include "scene/footprint/view_footprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <set>
#include <vector>

#include "game/app_state.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_builder.h"
#include "game/fort_parking.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "platform/debug/position_key.h"
#include "render/buckets/render_buckets.h"
#include "render/instance/drawing_inputs.h"
#include "render/instance/model_instance.h"
#include "render/model/model_records.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/moving_object.h"
#include "unit/moving_object_draw.h"
#include "unit/structure_health.h"
#include "world/cell_set.h"
#include "world/object_cells.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr float kSide = 0.70710678f;

// A camera at (x, height, z) whose forward axis is tilted `pitch` below
// the horizon, looking along +z.
ViewFootprintInputs Camera(float x, float height, float z, float pitch) {
    ViewFootprintInputs in{};
    const float c = std::cos(pitch), s = std::sin(pitch);
    const float right[3] = {1, 0, 0}, up[3] = {0, c, s}, forward[3] = {0, -s, c};
    for (int i = 0; i < 3; ++i) in.right[i] = right[i], in.up[i] = up[i], in.forward[i] = forward[i];
    in.origin[0] = x, in.origin[1] = height, in.origin[2] = z;
    in.normalised[0] = kSide, in.normalised[1] = kSide, in.normalised[2] = -kSide;
    in.reach[0] = 1000.0f;
    in.reach[1] = 1500.0f;
    in.rings = int32_t((1000.0f + 64.0f) / 64.0f);
    return in;
}

class ViewFootprintTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SetRoundNumberTuning();
        InitWorld();
        ModelTypeCount = 1;
        ModelTypes[0] = ModelType{};
        std::snprintf(ModelTypes[0].name, sizeof ModelTypes[0].name, "rock");
        ModelTypes[0].category = kCategoryTerrain;
        BuilderFlag = 0;
        TheGameSessionState = GameSessionState{};
        ParkedFort = ParkedFortRecord{};
        CurrentPlayerView = &view_;
    }
    void TearDown() override {
        f.Reset();
        FreeWorld();
        ModelTypeCount = 0;
        TheFortList.first = nullptr;
        CurrentPlayerView = nullptr;
        delete TheFortBuilder;
        TheFortBuilder = nullptr;
        BuilderFlag = 0;
        TheGameSessionState = GameSessionState{};
        ParkedFort = ParkedFortRecord{};
    }
    WorldObject* Place(float x, float z, float radius = 0.0f, uint32_t modelType = 0) {
        WorldObject* o = TakeFreeWorldObject(0);
        if (!o) return nullptr;
        PlacementRecord r;
        r.position[0] = x;
        r.position[2] = z;
        r.modelType = modelType;
        o->InitFromRecord(r);
        o->instance.sphereRadius = radius;
        // The sectors of the square the radius spans, as the object's cells.
        const uint32_t low = PackPositionKey(x - radius, z - radius), high = PackPositionKey(x + radius, z + radius);
        CellSetArray built;
        CellSetArray::Builder b = built.BeginBuild();
        for (int32_t row = PositionKeyCellY(low); row <= PositionKeyCellY(high); ++row)
            for (int32_t column = PositionKeyCellX(low); column <= PositionKeyCellX(high); ++column)
                built.AddKey(b, SectorKey(column, row));
        built.EndBuild(b);
        FreeObjectCells(&o->instance);
        o->instance.cells = MakeCellSet(built).release();
        return o;
    }
    void Frame(const ViewFootprintInputs& camera) {
        f.SetCamera(camera);
        f.ComputeViewFootprint();
    }
    // The nodes of a kind, by object.
    std::vector<void*> Nodes(int32_t kind) const {
        std::vector<void*> out;
        for (int32_t cell = 0; cell < f.visibleCount; ++cell)
            for (const FootprintNode* n = f.heads[cell]; n; n = n->next)
                if (n->kind == kind) out.push_back(n->object);
        return out;
    }
    ViewFootprint f;
    PlayerView view_;
};

TEST_F(ViewFootprintTest, OneCameraPerCase) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    struct Case {
        const char* name;
        float pitch;
        int32_t footprintCase;
        bool cameraCell;
    } cases[] = {
        {"straight down: a quadrilateral", float(M_PI / 2), 1, true},
        {"half down: a triangle to the far distance", 0.35f, 0, true},
        {"up: nothing", -0.9f, 2, true},
    };
    for (const Case& c : cases) {
        Frame(Camera(0, 300, 0, c.pitch));
        EXPECT_EQ(f.footprintCase, c.footprintCase) << c.name;
        EXPECT_GT(f.visibleCount, 0) << c.name;
        int32_t column, row;
        ViewFootprint::CellOf(0, 0, &column, &row);
        EXPECT_TRUE(column >= f.visMinColumn && column <= f.visMaxColumn) << c.name;
    }
    // Straight down from 300 the corners lie 300 units out: some 10 x 10 cells.
    Frame(Camera(0, 300, 0, float(M_PI / 2)));
    EXPECT_GE(f.visMaxColumn - f.visMinColumn, 8);
    EXPECT_LE(f.visMaxColumn - f.visMinColumn, 12);
    // The pass prepares the listed cells' points before it draws them.
    f.VisibleObjectPass();
    EXPECT_GE(f.groundGrid.PreparedCells(), f.visibleCount);
}

TEST_F(ViewFootprintTest, ABrandNewFootprintAboveTheHorizonHasNoCells) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    Frame(Camera(0, 300, 0, -0.9f));
    EXPECT_EQ(f.footprintCase, 2);
    EXPECT_EQ(f.visibleCount, 0);
}

TEST_F(ViewFootprintTest, BorderCellsAreNeverVisible) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    Frame(Camera(2990, 300, 2990, float(M_PI / 2)));
    ASSERT_GT(f.visibleCount, 0);
    EXPECT_GT(f.visMinColumn, f.worldRect[0]);
    EXPECT_LT(f.visMaxColumn, f.worldRect[2]);
    EXPECT_LT(f.visMaxRow, f.worldRect[3]);
    Frame(Camera(-2990, 300, -2990, float(M_PI / 2)));
    EXPECT_GT(f.visMinColumn, f.worldRect[0]);
    EXPECT_GT(f.visMinRow, f.worldRect[1]);
}

TEST_F(ViewFootprintTest, AnObjectOverSeveralCellsIsQueuedOnceAndHiddenOnesNot) {
    WorldObject* wide = Place(0, 0, 150.0f);
    WorldObject* hidden = Place(64, 64);
    ASSERT_TRUE(wide && hidden);
    hidden->flags |= 1u;
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const CellEntry* entry = f.FindCellEntry(int32_t(PackPositionKey(100, 100)));
    ASSERT_NE(entry, nullptr) << "the wide object is indexed in its outer cells too";
    EXPECT_EQ(entry->objects[0], wide);
    EXPECT_EQ(f.FindCellEntry(int32_t(PackPositionKey(2000, 2000))), nullptr);
    Frame(Camera(0, 300, 0, float(M_PI / 2)));
    const std::vector<void*> objects = Nodes(kNodeWorldObject);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], &wide->instance);
    f.VisibleObjectPass();
    EXPECT_EQ(f.drawnObjects, 1);
}

// The markers a world places for the game's own use are not drawn: a fog
// bank, the wind's source and a navigation point (their model types'
// categories, which placing the object reads) are left out of the view;
// a rock between them is queued. A fog bank lies low over the ground as a
// flat box: drawn, its top covered a fortress flying inside it.
TEST_F(ViewFootprintTest, TheWorldsMarkersAreLeftOutOfTheView) {
    const struct {
        const char* name;
        ModelCategory category;
    } markers[] = {{"fogmark", kCategoryFog}, {"windmark", kCategoryWind}, {"marker", kCategoryNav}};
    std::vector<WorldObject*> placed;
    for (const auto& m : markers) {
        ModelType& type = ModelTypes[ModelTypeCount];
        type = ModelType{};
        std::snprintf(type.name, sizeof type.name, "%s", m.name);
        type.category = m.category;
        placed.push_back(Place(-1400.0f + 40.0f * float(placed.size()), -800.0f, 260.0f, uint32_t(ModelTypeCount)));
        ++ModelTypeCount;
    }
    WorldObject* rock = Place(-1380.0f, -780.0f, 20.0f);
    ASSERT_TRUE(rock);
    for (WorldObject* o : placed) ASSERT_TRUE(o);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    Frame(Camera(-1400.0f, 300, -800.0f, float(M_PI / 2)));
    const std::vector<void*> objects = Nodes(kNodeWorldObject);
    EXPECT_EQ(std::count(objects.begin(), objects.end(), &rock->instance), 1);
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(std::count(objects.begin(), objects.end(), &placed[i]->instance), 0) << markers[i].name;
    f.VisibleObjectPass();
    EXPECT_EQ(f.drawnObjects, 1);
}

// A deposit worn by its health record (what the drill's take and the shots
// that strike it call): worn to 60 % it stands in the view as before; worn
// below a tenth it is broken and the view leaves it out, as it leaves out a
// marked object; its neighbour stays.
TEST_F(ViewFootprintTest, ADepositWornAwayIsLeftOutOfTheView) {
    CreateMovingObjectPools();
    struct Case {
        const char* name;
        float wear;  // of its 100 hit points
        bool drawn;
    } cases[] = {{"worn to 60 %", 40.0f, true}, {"worn to 9 %", 91.0f, false}};
    // Each case's hill and its neighbour in a place of their own.
    float x = 320.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 400.0f;
        WorldObject* deposit = Place(x, -450, 20.0f);
        WorldObject* neighbour = Place(x + 20.0f, -430);
        ASSERT_TRUE(deposit && neighbour);
        deposit->hitPoints = deposit->maxHitPoints = 100.0f;
        deposit->typeParams[kDepositSalvageParam] = 50.0f;
        StructureHealth* health = MakeStructureHealth(deposit);
        ASSERT_NE(health, nullptr);
        health->ApplyDamage(deposit->position, c.wear);
        EXPECT_EQ(deposit->hitPoints == 0.0f, !c.drawn);
        ASSERT_EQ(f.CollectCellObjects(), 1);
        Frame(Camera(x, 300, -450, float(M_PI / 2)));
        const std::vector<void*> objects = Nodes(kNodeWorldObject);
        EXPECT_EQ(std::count(objects.begin(), objects.end(), &deposit->instance), c.drawn ? 1 : 0);
        EXPECT_EQ(std::count(objects.begin(), objects.end(), &neighbour->instance), 1);
        RemoveStructureHealth(health);
    }
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}

// A mountain away from the origin spanning 880 units, 15 x 15 = 225 cells
// (far more than 64), is listed in every one: a camera over its far corner
// queues it, and the height lookups there find it.
TEST_F(ViewFootprintTest, AMountainIsIndexedInEveryCellItCovers) {
    WorldObject* mountain = Place(1500.0f, -800.0f, 440.0f);
    ASSERT_NE(mountain, nullptr);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const uint32_t low = PackPositionKey(1500.0f - 440.0f, -800.0f - 440.0f);
    const uint32_t high = PackPositionKey(1500.0f + 440.0f, -800.0f + 440.0f);
    int covered = 0;
    for (int32_t row = PositionKeyCellY(low); row <= PositionKeyCellY(high); ++row)
        for (int32_t column = PositionKeyCellX(low); column <= PositionKeyCellX(high); ++column) {
            ++covered;
            const CellEntry* entry = f.FindCellEntry(int32_t(SectorKey(column, row)));
            ASSERT_NE(entry, nullptr) << column << ", " << row;
            ASSERT_EQ(entry->count, 1);
            EXPECT_EQ(entry->objects[0], mountain);
        }
    EXPECT_EQ(covered, 225);
    // Straight down over its far corner, only its last cells in sight.
    Frame(Camera(1500.0f + 400.0f, 100.0f, -800.0f + 400.0f, float(M_PI / 2)));
    const std::vector<void*> objects = Nodes(kNodeWorldObject);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], &mountain->instance);
}

// The frame stamp is 16 bits: when it comes round to a stamp an object still
// carries from 65535 frames ago, the object is queued all the same.
TEST_F(ViewFootprintTest, AnObjectIsQueuedAgainWhenTheFrameStampComesRound) {
    WorldObject* rock = Place(600.0f, 600.0f, 20.0f);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const ViewFootprintInputs over = Camera(600.0f, 300.0f, 600.0f, float(M_PI / 2));
    const ViewFootprintInputs away = Camera(-1500.0f, 300.0f, -1500.0f, float(M_PI / 2));
    Frame(over);
    const uint32_t first = f.frameStamp;
    ASSERT_EQ(Nodes(kNodeWorldObject).size(), 1u);
    for (int i = 0; i < 65534; ++i) Frame(away);
    Frame(over);
    EXPECT_EQ(f.frameStamp, first);  // round again, through the wrap
    ASSERT_EQ(Nodes(kNodeWorldObject).size(), 1u);
    EXPECT_EQ(Nodes(kNodeWorldObject)[0], &rock->instance);
}

TEST_F(ViewFootprintTest, TheNodeCellAndExtraLimitsHold) {
    for (int i = 0; i < 200; ++i) ASSERT_NE(Place(float(i % 20) * 20.0f - 200.0f, float(i / 20) * 20.0f - 100.0f), nullptr);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    Frame(Camera(0, 300, 0, float(M_PI / 2)));
    EXPECT_EQ(f.nodeCount, kFootprintNodeCount);
    Frame(Camera(0, 2000, 0, float(M_PI / 2)));
    EXPECT_EQ(f.visibleCount, kFootprintCellCount);
    EXPECT_EQ(f.extraCount, 0);
}

TEST_F(ViewFootprintTest, AtMost32ExtraDrawablesAreDrawnAndNoneWhileHidden) {
    struct Extra : SceneExtra {
        int draws = 0;
        void Draw(HostD3DDevice*, HostViewport*, int32_t flag) override { draws += flag; }
    };
    std::vector<Extra> extras(40);
    std::vector<WorldObject*> placed;
    for (int i = 0; i < 40; ++i) {
        WorldObject* o = Place(float(i % 20) * 20.0f - 200.0f, float(i / 20) * 20.0f - 100.0f);
        ASSERT_NE(o, nullptr);
        o->sceneExtra = &extras[size_t(i)];
        placed.push_back(o);
    }
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const auto drawn = [&] {
        int total = 0, most = 0;
        for (Extra& e : extras) total += e.draws, most = std::max(most, e.draws), e.draws = 0;
        return std::make_pair(total, most);
    };
    struct Case {
        int32_t hide;
        int32_t collected, drawnTotal;
    } cases[] = {{0, 32, 32}, {1, 0, 0}};
    for (const Case& c : cases) {
        HideSceneExtras = c.hide;
        Frame(Camera(0, 300, 0, float(M_PI / 2)));
        ASSERT_EQ(Nodes(kNodeWorldObject).size(), 40u) << "every object is still queued";
        EXPECT_EQ(f.extraCount, c.collected) << c.hide;
        f.VisibleObjectPass();
        const auto [total, most] = drawn();
        EXPECT_EQ(total, c.drawnTotal) << c.hide;
        EXPECT_LE(most, 1) << "each drawable once";
    }
    HideSceneExtras = 0;
    for (WorldObject* o : placed) o->sceneExtra = nullptr;
}

// Every fortress in play (flag 0x1) whose place the view sees is queued,
// with a deck of its own (0x100) or without one (a ground base: its units
// are drawn); one out of play is not, drawn flag or not. A fortress whose
// kind flags have bit 0 without bit 1 is only transformed, unless followed.
TEST_F(ViewFootprintTest, FortressesByKindAndFollowing) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    Fort plain(nullptr, nullptr), marked(nullptr, nullptr), followed(nullptr, nullptr), absent(nullptr, nullptr),
        deckless(nullptr, nullptr), gone(nullptr, nullptr);
    Fort* forts[] = {&plain, &marked, &followed, &absent, &deckless, &gone};
    const uint32_t flags[] = {kFortPresent | kFortDrawn, kFortPresent | kFortDrawn, kFortPresent | kFortDrawn, 0u,
                              kFortPresent, kFortDrawn};
    for (int i = 0; i < 6; ++i) {
        forts[i]->effectiveFlags = flags[i];
        forts[i]->x = float(i) * 30.0f - 40.0f;
        forts[i]->z = 25.0f;
        forts[i]->heading = 0.6f;
        forts[i]->boundingRadius = 20.0f;
        forts[i]->next = i < 5 ? forts[i + 1] : nullptr;
    }
    marked.kindFlags = 1;    // bit 0 without bit 1: transformed, not drawn
    followed.kindFlags = 1;  // the same, but followed
    TheFortList.first = &plain;
    view_.followed = &followed;
    Frame(Camera(0, 300, 0, float(M_PI / 2)));
    std::vector<void*> queued = Nodes(kNodeFort);
    EXPECT_EQ(std::set<void*>(queued.begin(), queued.end()), (std::set<void*>{&plain, &followed, &deckless}));
    // The deckless one's frame, which its units stand in, is placed.
    EXPECT_FLOAT_EQ(deckless.transform[12], deckless.x);
    EXPECT_FLOAT_EQ(deckless.transform[14], deckless.z);

    // Builder panels, or a reset pending: only the followed fortress, in list 0.
    for (int variant = 0; variant < 2; ++variant) {
        Place(0, 0);
        ASSERT_EQ(f.CollectCellObjects(), 1);
        if (variant == 0) {
            BuilderFlag = 1;
            TheFortBuilder = new FortBuilder{};
            TheFortBuilder->view = 0;
        } else {
            BuilderFlag = 0;
            delete TheFortBuilder;
            TheFortBuilder = nullptr;
            ParkedFort.pending = 1;
        }
        Frame(Camera(0, 300, 0, float(M_PI / 2)));
        EXPECT_EQ(f.visibleCount, 1) << variant;
        ASSERT_NE(f.heads[0], nullptr);
        EXPECT_EQ(f.heads[0]->object, &followed);
        EXPECT_EQ(f.heads[0]->next, nullptr);
        EXPECT_TRUE(Nodes(kNodeWorldObject).empty());
    }
    TheFortList.first = nullptr;
}

// What the pass would draw is recorded before it draws (a view whose
// record repeats the frame before's is put back instead of drawn): two
// frames of a view where nothing moves record the same, and any change of
// what is in view (a world object worn darker, a shot flying on, its model
// animating, the fortress turning or its mesh rebuilt, the camera moving
// its footprint) records otherwise. What lies out of view changes nothing.
TEST_F(ViewFootprintTest, TheDrawingInputsRepeatOnlyWhileNothingInViewChanges) {
    WorldObject* rock = Place(20, 20);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    ProjType shell{};
    shell.kind = 3;
    MovingObjectList active, free;
    MovingObject shot(&active, &free), away(&active, &free);
    shot.Activate();
    away.Activate();
    for (MovingObject* o : {&shot, &away}) {
        o->type = &shell;
        o->model = reinterpret_cast<Model*>(&shell);  // a model's address: it is not read
    }
    shot.position[0] = 30.0f;
    away.position[0] = 2500.0f;
    Fort fort(nullptr, nullptr);
    fort.effectiveFlags = kFortPresent | kFortDrawn;  // in play, with its deck
    fort.x = -40.0f;
    fort.boundingRadius = 20.0f;
    fort.mesh.vertices.resize(3);
    fort.mesh.vertexCount = 3;
    fort.mesh.triangles = {0, 1, 2};
    fort.mesh.triangleCount = 1;
    TheFortList.first = &fort;
    const ViewFootprintInputs camera = Camera(0, 300, 0, float(M_PI / 2));
    const auto record = [&](const ViewFootprintInputs& at) {
        Frame(at);
        f.CollectMovingObjects(&active);
        DrawingInputs inputs;
        f.AppendDrawInputs(inputs);
        f.VisibleObjectPass();
        return inputs;
    };
    // The shot's first draw places it (what its later draws start from).
    EXPECT_FALSE(shot.placed);
    const DrawingInputs placing = record(camera);
    EXPECT_TRUE(shot.placed);
    const DrawingInputs first = record(camera);
    EXPECT_FALSE(first.Same(placing)) << "a shot drawn for the first time";
    ASSERT_EQ(Nodes(kNodeMovingObject).size(), 1u);
    ASSERT_EQ(Nodes(kNodeFort).size(), 1u);
    EXPECT_TRUE(record(camera).Same(first)) << "nothing changed";
    struct Case {
        const char* name;
        std::function<void()> change;
        bool changes;
    };
    const Case cases[] = {
        {"a shot out of view flies on", [&] { away.position[2] += 5.0f; }, false},
        {"the world object is worn darker", [&] { rock->damageLook = 0.5f; }, true},
        {"the shot flies on", [&] { shot.position[2] += 5.0f; }, true},
        {"the shot's model animates", [&] { shot.modelParameters[0] += 0.25f; }, true},
        {"the fortress turns", [&] { fort.heading += 0.01f; }, true},
        {"the fortress's mesh is rebuilt", [&] { fort.mesh.vertices[1].x += 1.0f; }, true},
        {"the camera moves on", [&] {}, true},
    };
    ViewFootprintInputs at = camera;
    for (const Case& c : cases) {
        const DrawingInputs before = record(at);
        c.change();
        if (std::string(c.name) == "the camera moves on") at.origin[0] += 200.0f;
        const DrawingInputs after = record(at);
        EXPECT_EQ(!after.Same(before), c.changes) << c.name;
        EXPECT_TRUE(record(at).Same(after)) << c.name << ", then nothing more";
    }
    TheFortList.first = nullptr;
}

// What the interface puts in the buckets after a view was drawn (the
// placement preview and its range markers, drawn with the next view) makes
// that view one to draw: once the pass has drawn and emptied the buckets,
// the records repeat again.
TEST_F(ViewFootprintTest, AViewWithSomethingLeftInTheBucketsIsDrawn) {
    WorldObject* rock = Place(20, 20);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const ViewFootprintInputs camera = Camera(0, 300, 0, float(M_PI / 2));
    const auto record = [&] {
        Frame(camera);
        DrawingInputs inputs;
        f.AppendDrawInputs(inputs);
        f.VisibleObjectPass();
        return inputs;
    };
    const DrawingInputs before = record();
    ASSERT_TRUE(record().Same(before));
    ASSERT_FALSE(f.buckets.Holds());
    ASSERT_EQ(f.buckets.AddSortedInstance(&rock->instance, 3), 1);
    EXPECT_TRUE(f.buckets.Holds());
    const DrawingInputs held = record();
    EXPECT_FALSE(held.Same(before)) << "the buckets held a marker";
    EXPECT_FALSE(f.buckets.Holds()) << "the pass drew it";
    const DrawingInputs after = record();
    EXPECT_TRUE(after.Same(before));
    EXPECT_TRUE(record().Same(after));
}

TEST_F(ViewFootprintTest, LookingAboveTheHorizonRebuildsFromTheLastCorners) {
    WorldObject* a = Place(0, 0);
    WorldObject* b = Place(64, 0);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    Frame(Camera(0, 300, 0, float(M_PI / 2)));
    const int32_t cells = f.visibleCount;
    ASSERT_EQ(Nodes(kNodeWorldObject).size(), 2u);
    // b goes away; the next frame looks at the sky.
    b->flags |= 1u;
    Frame(Camera(0, 300, 0, -0.9f));
    EXPECT_EQ(f.footprintCase, 2);
    EXPECT_EQ(f.visibleCount, cells);
    const std::vector<void*> objects = Nodes(kNodeWorldObject);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], &a->instance);
    f.VisibleObjectPass();
    EXPECT_EQ(f.drawnObjects, 1);
}

TEST_F(ViewFootprintTest, ANearlyLevelCameraStaysWithinTheFarDistance) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    for (float pitch : {1e-7f, 0.0f, 0.001f}) {
        Frame(Camera(0, 300, 0, pitch));
        ASSERT_NE(f.footprintCase, 2) << pitch;
        int32_t column, row;
        ViewFootprint::CellOf(0, 0, &column, &row);
        const int32_t reach = int32_t(1000.0f / 64.0f) + 2;
        EXPECT_LE(f.visMaxRow - row, reach) << pitch;
        EXPECT_GE(f.visMinColumn - column, -reach) << pitch;
        EXPECT_LE(f.visMaxColumn - column, reach) << pitch;
    }
}

// A pitched view fans out along its side edges as they come down: the
// ground it shows towards the horizon at its left and right edges lies
// wider than its top corner rays. Every ground point seen along either side
// edge in the far half of the triangle must lie in a listed ground cell (a
// triangle spanned by the corner rays left wedges of the view's edges just
// below the horizon undrawn: black slivers in the game's picture).
TEST_F(ViewFootprintTest, TheGroundAlongTheViewsSideEdgesIsListedOutToTheFarLine) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const float eye[3] = {640.0f, 120.0f, -410.0f};
    for (float pitch : {0.25f, 0.4f, 0.6f}) {
        const float c = std::cos(pitch), s = std::sin(pitch);
        // As the game hands it over: the footprint's camera 160 behind the eye.
        ViewFootprintInputs camera = Camera(eye[0], eye[1] + 160.0f * s, eye[2] - 160.0f * c, pitch);
        camera.reach[0] = 600.0f;
        camera.rings = int32_t((600.0f + 64.0f) / 64.0f);
        Frame(camera);
        ASSERT_EQ(f.footprintCase, 0) << pitch;
        ASSERT_LT(f.visibleCount, kFootprintCellCount) << pitch;
        std::set<std::pair<int32_t, int32_t>> listed;
        const GroundCellList& list = f.groundGrid.cellList;
        for (int32_t i = 0; i < list.count; ++i)
            listed.insert({list.cells[size_t(i)].column, list.cells[size_t(i)].row});
        // The far line, from the footprint's camera: as far ahead as the top
        // corner ray's far point.
        const float farLine = camera.reach[0] * (kSide * c + kSide * s) + camera.origin[2];
        int32_t checked = 0;
        for (float side : {kSide, -kSide})
            for (int k = 0; k <= 400; ++k) {
                const float v = -kSide + 2.0f * kSide * float(k) / 400.0f;
                // The eye's ray c + right * side + up * v.
                const float ray[3] = {side, -kSide * s + v * c, kSide * c + v * s};
                if (!(ray[1] < 0.0f)) continue;
                const float t = -eye[1] / ray[1];
                const float x = eye[0] + t * ray[0], z = eye[2] + t * ray[2];
                // The far half of the footprint, out to a cell short of its far line.
                if (z - camera.origin[2] < (farLine - camera.origin[2]) / 2.0f || z > farLine - 64.0f) continue;
                int32_t column, row;
                ViewFootprint::CellOf(x, z, &column, &row);
                ++checked;
                EXPECT_TRUE(listed.count({column, row}))
                    << "pitch " << pitch << ": the ground at edge " << side << ", " << v << " (" << x << ", " << z
                    << ") is not listed";
            }
        EXPECT_GT(checked, 20) << pitch;
    }
}

// The camera of Camera turned by `heading` about the vertical (0 looks
// along +z, a quarter turn along +x).
ViewFootprintInputs Turned(ViewFootprintInputs in, float heading) {
    const float c = std::cos(heading), s = std::sin(heading);
    for (float* v : {in.right, in.up, in.forward}) {
        const float x = v[0], z = v[2];
        v[0] = x * c + z * s;
        v[2] = -x * s + z * c;
    }
    return in;
}

// Every ground point the view shows, out to well inside the far distance,
// lies in a listed ground cell, whichever way the view is turned across
// the cells and however it is pitched, the horizon in the view or not
// (the lock-step walks of the footprint's sides left cells near a bottom
// corner unlisted on a view turned across the cells: a large black
// four-sided shape over the ground in the game's picture).
TEST_F(ViewFootprintTest, EveryGroundPointTheViewShowsIsListedHoweverTheViewIsTurned) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    const float eye[3] = {400.0f, 80.0f, -300.0f};
    int32_t checked = 0;
    for (float pitch : {0.36f, 0.6f, 1.0f})
        for (int step = 0; step < 32; ++step) {
            const float heading = -3.14159265f + 6.28318531f * float(step) / 32.0f;
            const float c = std::cos(pitch), s = std::sin(pitch);
            // As the game hands it over: the footprint's camera 160 behind the eye.
            const float back = 160.0f * c;
            ViewFootprintInputs camera = Turned(Camera(eye[0] - back * std::sin(heading), eye[1] + 160.0f * s,
                                                       eye[2] - back * std::cos(heading), pitch),
                                                heading);
            camera.reach[0] = 900.0f;
            camera.rings = int32_t((900.0f + 64.0f) / 64.0f);
            Frame(camera);
            ASSERT_NE(f.footprintCase, 2) << pitch << " " << heading;
            ASSERT_LT(f.visibleCount, kFootprintCellCount) << pitch << " " << heading;
            std::set<std::pair<int32_t, int32_t>> listed;
            const GroundCellList& list = f.groundGrid.cellList;
            for (int32_t i = 0; i < list.count; ++i)
                listed.insert({list.cells[size_t(i)].column, list.cells[size_t(i)].row});
            int32_t missing = 0;
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j) {
                    const float a = -kSide + 2.0f * kSide * float(i) / 40.0f;
                    const float b = -kSide + 2.0f * kSide * float(j) / 40.0f;
                    float ray[3];
                    for (int k = 0; k < 3; ++k)
                        ray[k] = camera.forward[k] * kSide + camera.right[k] * a + camera.up[k] * b;
                    if (!(ray[1] < 0.0f)) continue;
                    const float t = -eye[1] / ray[1];
                    const float x = eye[0] + t * ray[0], z = eye[2] + t * ray[2];
                    if (std::hypot(x - camera.origin[0], z - camera.origin[2]) > 0.7f * camera.reach[0]) continue;
                    int32_t column, row;
                    ViewFootprint::CellOf(x, z, &column, &row);
                    ++checked;
                    if (!listed.count({column, row})) ++missing;
                }
            EXPECT_EQ(missing, 0) << "pitch " << pitch << ", heading " << heading << ": ground points in unlisted cells";
        }
    EXPECT_GT(checked, 10000);
}

TEST_F(ViewFootprintTest, MovingObjectsInVisibleCellsAreQueuedAndDrawn) {
    ASSERT_EQ(f.CollectCellObjects(), 1);
    MovingObjectList active, free;
    MovingObject near(&active, &free), far(&active, &free), carried(&active, &free);
    near.Activate();
    far.Activate();
    carried.Activate();
    near.position[0] = 30.0f;
    far.position[0] = 2500.0f;
    // Carried in a frame 2000 units away: its world position is out of view.
    Matrix4 frame = kIdentityMatrix4;
    frame.m[12] = 2000.0f;
    carried.parentMatrix = &frame;
    Frame(Camera(0, 300, 0, float(M_PI / 2)));
    f.CollectMovingObjects(&active);
    const std::vector<void*> queued = Nodes(kNodeMovingObject);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], &near);
    const uint64_t before = MovingObjectDrawCount();
    f.VisibleObjectPass();
    EXPECT_EQ(MovingObjectDrawCount(), before + 1);
    // Gone before a frame that looks at the sky: that frame's lists are
    // rebuilt, so nothing reaches it.
    near.Release();
    Frame(Camera(0, 300, 0, -0.9f));
    ASSERT_EQ(f.footprintCase, 2);
    f.CollectMovingObjects(&active);
    EXPECT_TRUE(Nodes(kNodeMovingObject).empty());
    carried.parentMatrix = nullptr;
}

TEST_F(ViewFootprintTest, TheLineWalkYieldsSideCellsOnDiagonalSteps) {
    ViewFootprint::LineWalk walk;
    walk.Begin(0, 0, 3, 1);
    std::vector<std::pair<int, int>> cells, sides;
    int32_t c, r, sc, sr;
    bool side;
    while (ViewFootprint::FootprintLineStep(&walk, &c, &r, &side, &sc, &sr)) {
        if (side) sides.push_back({sc, sr});
        cells.push_back({c, r});
    }
    ASSERT_EQ(cells.front(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(cells.back(), (std::pair<int, int>{3, 1}));
    EXPECT_EQ(cells.size(), 4u) << "one cell per major step";
    ASSERT_EQ(sides.size(), 1u);
    walk.Begin(5, 5, 5, 5);
    EXPECT_TRUE(ViewFootprint::FootprintLineStep(&walk, &c, &r, &side, &sc, &sr));
    EXPECT_FALSE(ViewFootprint::FootprintLineStep(&walk, &c, &r, &side, &sc, &sr));
}

TEST_F(ViewFootprintTest, EntriesAreFoundByBinarySearch) {
    for (float x : {-500.0f, 0.0f, 500.0f, 900.0f}) Place(x, x);
    ASSERT_EQ(f.CollectCellObjects(), 1);
    ASSERT_EQ(f.entries.size(), 4u);
    for (size_t i = 1; i < f.entries.size(); ++i) EXPECT_LT(f.entries[i - 1].key, f.entries[i].key);
    for (float x : {-500.0f, 0.0f, 500.0f, 900.0f}) EXPECT_NE(f.FindCellEntry(int32_t(PackPositionKey(x, x))), nullptr);
    EXPECT_EQ(f.FindCellEntry(int32_t(PackPositionKey(100, 100))), nullptr);
    EXPECT_EQ(f.Reset(), 1);
    EXPECT_TRUE(f.entries.empty());
    EXPECT_EQ(f.minColumn, 32767);
    EXPECT_EQ(f.maxRow, -32768);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// What an ended game's last frame left in the scene's buckets (the build
// preview the interface adds after the view was drawn, for the next one)
// names instances of that game's models, freed when it ended: the next
// game's start empties every list, opaque, translucent and fortress alike,
// before its first frame draws them.
TEST(SceneBuckets, AGameStartsWithNothingAnEndedGameLeftToDraw) {
    Model opaque, translucent;
    translucent.translucent = 1;
    ModelInstance preview, marker, glow;
    preview.model = &opaque;
    marker.model = &opaque;
    glow.model = &translucent;
    FortList active, free;
    Fort fort(&active, &free);
    const uint32_t sorting = SceneRenderBuckets.sortingOn;
    SceneRenderBuckets.sortingOn = 1;
    ASSERT_EQ(SceneRenderBuckets.AddInstance(&preview, 5), 1);
    ASSERT_EQ(SceneRenderBuckets.AddSortedInstance(&marker, 3), 1);
    ASSERT_EQ(SceneRenderBuckets.AddSortedInstance(&glow, 3), 1);
    ASSERT_EQ(SceneRenderBuckets.AddFort(&fort, 2), 1);
    ASSERT_TRUE(SceneRenderBuckets.Holds());
    ConfigureSceneBuckets();
    EXPECT_FALSE(SceneRenderBuckets.Holds());
    SceneRenderBuckets.sortingOn = sorting;
    preview.model = marker.model = glow.model = nullptr;
}

}  // namespace
}  // namespace velmora
