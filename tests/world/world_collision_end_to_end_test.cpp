// End to end: a tiny world written by the fixture writers (models.txt, the
// world layer, an open pyramid mountain and a cube building) is loaded; its
// objects get collision shapes and the six sector maps are built and
// cached; a second load reads every cache; a projectile's segment over the
// mountain's sector hits it; moving the mountain or damaging a cache makes
// the next load rebuild what changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "platform/base/game_random.h"
#include "world/model_cache_name.h"
#include "world/model_manager.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "world/cell_objects.h"
#include "support/fort/model_folder.h"
#include "support/fort/world_run_end.h"
#include "support/gamedata_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/mountain_shape_list.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr const char* kTinyWorld = ".\\worlds\\tiny";
constexpr float kTinyGateHeight = 30.0f;
const char* const kCacheFiles[kSectorMapCount] = {"mtn.sxm",   "ore_c3.sxm",  "terr_c3.sxm",
                                                  "gate_c3.sxm", "fortmtn.sxm", "fore_c3.sxm"};

// A mountain's open surface: a square pyramid without its base (half size
// 1, apex at 1.5).
ModelDesc OpenCollisionPyramid() {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    return SingleRecordModel(PlainMaterial("rock", 0.5f, 0.5f, 0.5f), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
}

class WorldCollisionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Ready());
        GameSrand(4321);
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Nothing"));
        data.WriteTo(dir_.Path());
        ASSERT_EQ(LoadUnitDataFile(), 0);
        TheFortTuning().At(0x19c) = kTinyGateHeight;
        TheFortTuning().At(0x1a8) = 0.0f;  // ground level
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports.push_back(text ? text : "");
            return 1;
        });
        InitWorld();
        WorldDirectory = kTinyWorld;
        MissionScriptNumber = 3;
        SetupGameFlag = 0;
        NetworkGameFlag = 0;
        AlternateViewSwitch = 0;

        dir_.Write("worlds/tiny/models.txt", test::WriteModelsTxt({{"mountain", "pyr", "Pyr", ""},
                                                                   {"building", "box", "Box", ""}}));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteUnt(OpenCollisionPyramid(), &bytes));
        dir_.Write("worlds/tiny/pyr.UNT", bytes);
        ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
        dir_.Write("worlds/tiny/box.UNT", bytes);
        WriteWorldLayer(1000.0f);
    }
    void TearDown() override {
        test::FreeLoadedWorld();
        SetHeadlessMessageBoxAnswerer(nullptr);
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
    }
    // The mountain (a pyramid scaled 40: base 80 wide, top at 60) at x, and
    // a building (a cube scaled 10) beside it.
    void WriteWorldLayer(float mountainX) {
        test::LayerObjectSpec mountain, building;
        mountain.position[0] = mountainX;
        mountain.position[2] = 2000.0f;
        mountain.scale[0] = mountain.scale[1] = mountain.scale[2] = 40.0f;
        mountain.modelIndex = 0;
        building.position[0] = 1300.0f;
        building.position[1] = 10.0f;
        building.position[2] = 2000.0f;
        building.scale[0] = building.scale[1] = building.scale[2] = 10.0f;
        building.modelIndex = 1;
        dir_.Write("worlds/tiny/world.lay",
                   test::LayerFileWriter().Objects({mountain, building}).Names({"Pyr", "Box"}).End(2, 16).Bytes());
    }
    void Load() {
        const char* folders[] = {kTinyWorld, nullptr};
        LoadWorld(folders);
    }
    WorldObject* ObjectOfCategory(ModelCategory c) {
        for (WorldObject* o = WorldLayers[kLayerWorld].objects; o; o = o->next)
            if (WorldObjectCategory(*o) == c) return o;
        return nullptr;
    }
    std::string CachePath(const char* name) const { return "worlds/tiny/" + std::string(name); }
    std::vector<uint8_t> Bytes(const char* name) const {
        const std::string s = dir_.Read(CachePath(name));
        return std::vector<uint8_t>(s.begin(), s.end());
    }

    test::TestModelFolder folder_;
    const test::TempDir& dir_ = folder_.Dir();
    std::vector<std::string> reports;
};

TEST_F(WorldCollisionEndToEnd, ShapesMapsCachesAndAHit) {
    const int32_t builds = SectorMapBuildCount;
    const int32_t cells = ObjectCellComputeCount;
    Load();
    EXPECT_TRUE(reports.empty()) << reports.front();

    // Shapes: the mountain reaches the gate height, the building has its grid.
    WorldObject* mountain = ObjectOfCategory(kCategoryMountain);
    WorldObject* building = ObjectOfCategory(kCategoryBuilding);
    ASSERT_NE(mountain, nullptr);
    ASSERT_NE(building, nullptr);
    auto* hill = dynamic_cast<ObjectCollisionShape*>(mountain->collider);
    auto* house = dynamic_cast<ObjectCollisionShape*>(building->collider);
    ASSERT_NE(hill, nullptr);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(hill->owner, mountain);
    EXPECT_EQ(hill->tall, 1u);
    ASSERT_EQ(hill->parts.size(), 1u);
    EXPECT_NEAR(hill->parts[0].box[0], 1000 - 20, 1.0f);  // the cut at half height
    ASSERT_NE(hill->Grid(), nullptr);
    ASSERT_NE(house->Grid(), nullptr);
    EXPECT_NEAR(hill->HeightAt(1000, 2000), 60, 3.0f);

    // Six maps, all built and written.
    EXPECT_EQ(SectorMapBuildCount, builds + 6);
    EXPECT_EQ(ObjectCellComputeCount, cells + 2);
    ASSERT_EQ(MountainList.size(), 1u);
    ASSERT_EQ(TallMountainList.size(), 1u);
    ASSERT_EQ(StructureList.size(), 1u);
    EXPECT_TRUE(OreList.empty());
    EXPECT_EQ(SectorMaps[kOreMap].EntryCount(), 0);
    EXPECT_GT(SectorMaps[kMountainMap].EntryCount(), 1);
    EXPECT_GT(SectorMaps[kFortMountainMap].EntryCount(), SectorMaps[kMountainMap].EntryCount() - 1);
    EXPECT_GT(SectorMaps[kFortMountainMap].Total(), SectorMaps[kMountainMap].Total() - 1);
    for (const char* name : kCacheFiles) EXPECT_TRUE(dir_.Exists(CachePath(name))) << name;
    EXPECT_EQ(Bytes("ore_c3.sxm").size(), 12u + 24u);
    EXPECT_EQ(TheCellObjectCalls.lastMountainMap, &SectorMaps[kMountainMap]);
    ASSERT_EQ(MountainShapeList.size(), 1u);
    EXPECT_EQ(MountainShapeList[0].grid, hill->Grid());
    // The radar's map is drawn from the same outlines, in the world.
    EXPECT_EQ(MountainShapeList[0].ledge, 0);
    ASSERT_EQ(MountainShapeList[0].outlines.size(), 1u);
    ASSERT_EQ(MountainShapeList[0].outlines[0].Count(), hill->parts[0].count);
    EXPECT_NEAR(MountainShapeList[0].outlines[0].points[0].x, hill->parts[0].points[0].x, 1e-4);

    // Loaded again: every cache is read, no cell set recomputed.
    Load();
    EXPECT_EQ(SectorMapBuildCount, builds + 6);
    EXPECT_EQ(ObjectCellComputeCount, cells + 2);
    hill = dynamic_cast<ObjectCollisionShape*>(ObjectOfCategory(kCategoryMountain)->collider);
    ASSERT_NE(hill, nullptr);

    // A projectile's world check: the mountain map's shapes under the
    // segment's end, tested in turn.
    const float from[3] = {1005, 100, 2003}, to[3] = {1005, 40, 2003};
    const SectorEntry* entry = SectorMaps[kMountainMap].Find(SectorKeyAt(to[0], to[2]));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->count, 1u);
    EXPECT_EQ(entry->items[0], hill);
    ShapeContact contact;
    ASSERT_EQ(entry->items[0]->TestPoint(from, to, &contact), 1);
    EXPECT_GT(contact.point[1], 40.0f);
    EXPECT_LT(contact.point[1], 62.0f);
    const float high[3] = {1005, 80, 2003};
    EXPECT_EQ(entry->items[0]->TestPoint(from, high, nullptr), 0);
    // The building's map lists the building where it stands.
    const SectorEntry* house_entry = SectorMaps[kStructureMap].Find(SectorKeyAt(1300, 2000));
    ASSERT_NE(house_entry, nullptr);
    EXPECT_EQ(house_entry->items[0], building->collider);
}

// A mountain model of two buffers (a second peak 3 model units east, 120 in
// the world): each buffer gets its shape, the second inside the first, and
// both answer the point, height and segment tests, loaded afresh and from
// the caches.
TEST_F(WorldCollisionEndToEnd, AModelOfSeveralBuffersCollidesWithEach) {
    ModelDesc twin = OpenCollisionPyramid();
    ModelRecordDesc east = twin.slots[0].object->records[0];
    for (ModelVertexDesc& v : east.vertices) v.x += 3.0f;
    twin.slots[0].object->records.push_back(east);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteUnt(twin, &bytes));
    dir_.Write("worlds/tiny/pyr.UNT", bytes);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "built" : "from the caches");
        Load();
        auto* hill = dynamic_cast<ObjectCollisionShape*>(ObjectOfCategory(kCategoryMountain)->collider);
        ASSERT_NE(hill, nullptr);
        auto* inner = dynamic_cast<ObjectCollisionShape*>(hill->inner);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->inner, nullptr);
        EXPECT_EQ(inner->category, kCategoryMountain);
        ASSERT_NE(inner->Grid(), nullptr);
        EXPECT_NE(inner->Grid(), hill->Grid());
        for (float x : {1000.0f, 1120.0f}) {
            SCOPED_TRACE(x);
            EXPECT_NEAR(hill->HeightAt(x, 2000), 60, 3.0f);
            const float from[3] = {x + 5, 100, 2003}, to[3] = {x + 5, 40, 2003};
            const SectorEntry* entry = SectorMaps[kMountainMap].Find(SectorKeyAt(to[0], to[2]));
            ASSERT_NE(entry, nullptr);
            ASSERT_EQ(entry->items[0], hill);
            ShapeContact contact;
            ASSERT_EQ(entry->items[0]->TestPoint(from, to, &contact), 1);
            EXPECT_GT(contact.point[1], 40.0f);
            EXPECT_LT(contact.point[1], 62.0f);
            const float high[3] = {x + 5, 80, 2003};
            EXPECT_EQ(entry->items[0]->TestPoint(from, high, nullptr), 0);
        }
        // Between the peaks the ground is clear.
        EXPECT_LT(hill->HeightAt(1060, 2000), 1.0f);
    }
}

TEST_F(WorldCollisionEndToEnd, AMovedMountainOrADamagedCacheIsRebuilt) {
    Load();
    const int32_t builds = SectorMapBuildCount;
    const int32_t cells = ObjectCellComputeCount;
    // Three sectors along: the mountain's maps change, the others do not.
    WriteWorldLayer(1000.0f + 3 * 64.0f);
    Load();
    EXPECT_EQ(SectorMapBuildCount, builds + 2);  // mountain and fortress-mountain maps
    EXPECT_EQ(ObjectCellComputeCount, cells + 1);
    const SectorEntry* entry = SectorMaps[kMountainMap].Find(SectorKeyAt(1000.0f + 3 * 64.0f, 2000));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(SectorMaps[kMountainMap].Find(SectorKeyAt(1000.0f - 30, 2000)), nullptr);

    // A damaged structure cache: rebuilt and rewritten whole.
    std::vector<uint8_t> bytes = Bytes("terr_c3.sxm");
    ASSERT_GE(bytes.size(), 4u);
    const std::vector<uint8_t> sound = bytes;
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    dir_.Write("worlds/tiny/terr_c3.sxm", bytes);
    Load();
    EXPECT_EQ(SectorMapBuildCount, builds + 3);
    EXPECT_EQ(Bytes("terr_c3.sxm"), sound);
    // Removing the building empties its map at the next load.
    test::LayerObjectSpec mountain;
    mountain.position[0] = 1000.0f + 3 * 64.0f;
    mountain.position[2] = 2000.0f;
    mountain.scale[0] = mountain.scale[1] = mountain.scale[2] = 40.0f;
    dir_.Write("worlds/tiny/world.lay", test::LayerFileWriter().Objects({mountain}).Names({"Pyr"}).End(1, 16).Bytes());
    Load();
    EXPECT_EQ(SectorMapBuildCount, builds + 4);
    EXPECT_EQ(SectorMaps[kStructureMap].EntryCount(), 0);
    // The alternate view reads no cache: every map and cell set is made
    // again at each load, and written.
    AlternateViewSwitch = 1;
    const int32_t cellsBefore = ObjectCellComputeCount;
    Load();
    Load();
    AlternateViewSwitch = 0;
    EXPECT_EQ(SectorMapBuildCount, builds + 4 + 12);
    EXPECT_EQ(ObjectCellComputeCount, cellsBefore + 2);
}

// A layer whose mountain is scaled 1e30 (no grid can hold it; its cell
// count is beyond any integer): the record is refused as damaged, without
// a message, and the building of the same file loads with its shape and
// map. Transforms that are not finite or lie beyond the world's grids are
// refused alike.
TEST_F(WorldCollisionEndToEnd, AnObjectTheWorldCannotHoldIsDroppedAndTheRestLoads) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int field;  // 0 position, 1 rotation, 2 scale
        int axis;
        float value;
    };
    const Case cases[] = {
        {"scale 1e30", 2, 0, 1e30f},        {"scale -1e30", 2, 1, -1e30f},   {"infinite scale", 2, 2, inf},
        {"scale past the world", 2, 0, 3.1e5f}, {"NaN position", 0, 0, nan},  {"infinite height", 0, 1, -inf},
        {"position past the grids", 0, 2, 1.6e5f}, {"NaN rotation", 1, 1, nan}, {"infinite rotation", 1, 2, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        test::LayerObjectSpec mountain, building;
        mountain.position[0] = 1000.0f;
        mountain.position[2] = 2000.0f;
        mountain.scale[0] = mountain.scale[1] = mountain.scale[2] = 40.0f;
        float* fields[3] = {mountain.position, mountain.rotation, mountain.scale};
        fields[c.field][c.axis] = c.value;
        building.position[0] = 1300.0f;
        building.position[1] = 10.0f;
        building.position[2] = 2000.0f;
        building.scale[0] = building.scale[1] = building.scale[2] = 10.0f;
        building.modelIndex = 1;
        building.parent = 0;  // its parent record is the refused one
        dir_.Write("worlds/tiny/world.lay",
                   test::LayerFileWriter().Objects({mountain, building}).Names({"Pyr", "Box"}).End(2, 16).Bytes());
        Load();
        EXPECT_TRUE(reports.empty()) << reports.front();
        EXPECT_EQ(ObjectOfCategory(kCategoryMountain), nullptr);
        WorldObject* house = ObjectOfCategory(kCategoryBuilding);
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(house->next, nullptr);
        EXPECT_EQ(house->parent, nullptr);
        EXPECT_EQ(house->fileIndex, 1u);
        ASSERT_NE(dynamic_cast<ObjectCollisionShape*>(house->collider), nullptr);
        EXPECT_TRUE(MountainList.empty());
        ASSERT_EQ(StructureList.size(), 1u);
        const SectorEntry* entry = SectorMaps[kStructureMap].Find(SectorKeyAt(1300, 2000));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->items[0], house->collider);
    }
    // The same mountain within the limits loads.
    WriteWorldLayer(1000.0f);
    Load();
    EXPECT_NE(ObjectOfCategory(kCategoryMountain), nullptr);
}

// The model banks' cache files: the first load builds every shape grid and
// every cut and writes them; the second reads them all (nothing is built)
// and collides as the first; a moved mountain gets its cut again.
TEST_F(WorldCollisionEndToEnd, ShapeAndCutCachesServeTheSecondLoad) {
    // A third model placed as a ledge: a slab 10 high.
    dir_.Write("worlds/tiny/models.txt", test::WriteModelsTxt({{"mountain", "pyr", "Pyr", ""},
                                                               {"building", "box", "Box", ""},
                                                               {"ledge", "slab", "Slab", ""}}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
    dir_.Write("worlds/tiny/slab.UNT", bytes);
    auto writeLayer = [this](float mountainX) {
        test::LayerObjectSpec mountain, building, ledge;
        mountain.position[0] = mountainX;
        mountain.position[2] = 2000.0f;
        mountain.scale[0] = mountain.scale[1] = mountain.scale[2] = 40.0f;
        building.position[0] = 1300.0f;
        building.position[1] = 10.0f;
        building.position[2] = 2000.0f;
        building.scale[0] = building.scale[1] = building.scale[2] = 10.0f;
        building.modelIndex = 1;
        ledge.position[0] = 1600.0f;
        ledge.position[1] = 20.0f;
        ledge.position[2] = 2000.0f;
        ledge.scale[0] = ledge.scale[2] = 30.0f;
        ledge.scale[1] = 5.0f;
        ledge.modelIndex = 2;
        dir_.Write("worlds/tiny/world.lay", test::LayerFileWriter()
                                                .Objects({mountain, building, ledge})
                                                .Names({"Pyr", "Box", "Slab"})
                                                .End(3, 16)
                                                .Bytes());
    };
    writeLayer(1000.0f);
    // The banks' files: "<name>.H<kind>", "<x><z>.m<S>" and "<x><z>.p<S>".
    auto cacheFiles = [this](const std::string& kind) {
        auto hex = [](const std::string& t) {
            return !t.empty() && t.find_first_not_of("0123456789abcdef") == std::string::npos;
        };
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path() + "/worlds/tiny")) {
            const std::string n = e.path().filename().string();
            const size_t at = n.rfind(kind);
            const bool match = kind == ".H" ? at != std::string::npos && at > 0 && hex(n.substr(at + 2))
                                            : n.size() == 12 && at == 8 && hex(n.substr(0, 8)) && hex(n.substr(10));
            if (match) names.push_back(n);
        }
        return names;
    };
    // Where a drop onto the mountain lands, and the ledge's outline.
    struct Seen {
        int hit = 0;
        float y = 0;
        std::vector<float> ledge;
        std::vector<float> grid;
    };
    auto look = [this]() {
        Seen seen;
        auto* hill = dynamic_cast<ObjectCollisionShape*>(ObjectOfCategory(kCategoryMountain)->collider);
        auto* slab = dynamic_cast<ObjectCollisionShape*>(ObjectOfCategory(kCategoryLedge)->collider);
        EXPECT_NE(hill, nullptr);
        EXPECT_NE(slab, nullptr);
        if (!hill || !slab) return seen;
        const float from[3] = {1005, 100, 2003}, to[3] = {1005, 40, 2003};
        ShapeContact contact;
        seen.hit = hill->TestPoint(from, to, &contact);
        seen.y = contact.point[1];
        for (const ShapePart& part : slab->parts)
            for (const GridPoint& p : part.points) seen.ledge.insert(seen.ledge.end(), {p.x, p.z});
        if (const HeightGrid* g = hill->Grid())
            for (int32_t r = 0; r < g->rows; ++r)
                for (int32_t c = 0; c < g->columns; ++c) seen.grid.push_back(g->GetSample(c, r));
        return seen;
    };

    const uint32_t grids = TheModelBankCounters.gridsBuilt, cuts = TheModelBankCounters.slicesCut;
    Load();
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, grids + 3) << "one grid per model";
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 2) << "the mountain's cut and the ledge's";
    EXPECT_EQ(cacheFiles(".H").size(), 3u);
    EXPECT_EQ(cacheFiles(".m").size(), 1u);
    EXPECT_EQ(cacheFiles(".p").size(), 1u);
    const Seen first = look();
    EXPECT_EQ(first.hit, 1);
    EXPECT_GT(first.y, 40.0f);
    EXPECT_FALSE(first.ledge.empty());
    EXPECT_FALSE(first.grid.empty());

    Load();
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, grids + 3) << "every grid read from its file";
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 2) << "every cut read from its file";
    const Seen second = look();
    EXPECT_EQ(second.hit, first.hit);
    EXPECT_EQ(second.y, first.y);
    EXPECT_EQ(second.ledge, first.ledge);
    EXPECT_EQ(second.grid, first.grid);

    // The mountain three sectors along: its cut is made again under its new
    // name; the grids (made in the model's own space) are still current.
    writeLayer(1000.0f + 3 * 64.0f);
    Load();
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, grids + 3);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts + 3);
    EXPECT_EQ(cacheFiles(".m").size(), 2u);
    const std::string name = BuildCacheName(ObjectOfCategory(kCategoryMountain)->instance.local.m, ".m");
    EXPECT_TRUE(dir_.Exists("worlds/tiny/" + name)) << name;
}

}  // namespace
}  // namespace velmora
