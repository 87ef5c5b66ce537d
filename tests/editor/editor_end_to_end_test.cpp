// End to end: a world loaded from its models.txt over the shared model
// shapes (a mountain, rocks, link points, a wind object), in a
// single-player game. F7 through the game's hotkeys enters the editor; the
// scene frame runs it; two rocks are placed, rectangle-selected, moved on
// the grid, turned, duplicated and labelled; the mountain and the wind
// object are moved; layer 0 is saved under a new name with Ctrl+S, typed
// text and Enter; P hands the world back, where the mountain blocks at its
// new place and the wind blows at the wind object's new place; a new world
// read from the saved layer has the edits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_input.h"
#include "editor/editor_selection.h"
#include "editor_fixture.h"
#include "frontend/front_end_state.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "host/system/message_box.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "platform/input/game_key_filter.h"
#include "render/model/model_slots.h"
#include "render/math/view_matrices.h"
#include "scene/render_scene.h"
#include "support/fort/model_folder.h"
#include "support/gamedata_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "world/layer_file.h"
#include "world/cell_set.h"
#include "world/sector_maps.h"
#include "world/mountain_shape_list.h"
#include "world/wind_field.h"
#include "world/world_loading.h"

namespace velmora {
namespace {

using test::EditorFixture;
using test::ModelsTxtLine;

constexpr const char* kWorld = ".\\worlds\\test";
constexpr float kGate = 50.0f;

class EditorEndToEnd : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Ready());
        EditorFixture::SetUp();
        GameSrand(1234);
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Nothing"));
        data.WriteTo(folder_.Dir().Path());
        ASSERT_EQ(LoadUnitDataFile(), 0);
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports_.push_back(text);
            return 1;
        });
        // The unit data file brings its own projection: the fixture's again.
        ProjectionScale[0] = ProjectionScale[1] = 1.0f;
        ProjectionCentre[0] = ProjectionCentre[1] = 0.0f;
        ProjectionFocal = ProjectionNear = 1.0f;
        ProjectionFar = 20000.0f;
        TheFortTuning().At(412) = 100.0f;    // flight height
        TheFortTuning().At(0x19c) = kGate;  // gate height
        TheFortTuning().At(340) = 10.0f;
        TheFortTuning().At(352) = 0.05f;
        TheFortTuning().At(356) = 0.4f;
        WorldDirectory = kWorld;
        CurrentMission = 1;
        SetupGameFlag = NetworkGameFlag = 0;
        folder_.Dir().Write("worlds/test/models.txt",
                            test::WriteModelsTxt({{"mountain", "peak", "Peak"},
                                                  {"terrain", "rock", "Rock"},
                                                  {"nav", "rock", "Point"},
                                                  {"wind", "rock", "Gust"}}));
        std::vector<uint8_t> pyramid;
        ASSERT_TRUE(WriteUnt(PyramidModel(), &pyramid));
        folder_.Dir().Write("worlds/test/peak.UNT", pyramid);
        folder_.Dir().Write("worlds/test/rock.UNT", pyramid);
        const char* folders[] = {kWorld, nullptr};
        LoadWorld(folders);
        ASSERT_EQ(ModelTypeCount, 4);
        // The real depth reads (no 3D device here: no object is under the
        // cursor) and no device work.
        ResetEditorFrameCalls();
        TheEditorFrameCalls().beginScene = [] { return 1; };
        TheEditorFrameCalls().drawModel = [](WorldObject*) {};
    }
    void TearDown() override {
        CurrentGameKeyFilterHooks() = GameKeyFilterHooks{};
        SetHeadlessMessageBoxAnswerer(nullptr);
        ClearSectorMaps();
        EditorFixture::TearDown();
        FreeModelTable(WorldModelTable, kWorldModelCount);
        for (ModelSlot& s : WorldModelBank) s = ModelSlot{};
        ModelTypeCount = 0;
        for (ModelType& t : ModelTypes) t = ModelType{};
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        WorldDirectory.clear();
    }

    static WorldObject* Put(int layer, uint32_t type, float x, float z, float scale, const char* label = "") {
        WorldObject* o = TakeFreeWorldObject(layer);
        PlacementRecord r;
        r.layer = uint32_t(layer);
        r.modelType = type;
        r.position[0] = x, r.position[2] = z;
        r.rotation[1] = 0.7f;
        r.scale[0] = r.scale[1] = r.scale[2] = scale;
        std::snprintf(r.label, sizeof r.label, "%s", label);
        r.model = EditorModelOf(int32_t(type));
        o->InitFromRecord(r);
        o->Activate();
        return o;
    }
    // Where a world point is on the screen.
    static void Aim(float x, float y, float z) {
        const float p[3] = {x, y, z};
        int32_t s[3];
        ProjectToScreen(CombinedMatrix, p, s, {0, 0, 640, 480});
        MoveMouse(s[0], s[1]);
    }
    // A scene frame (the editor's while its flag is set), then the snapshot.
    void SceneFrame() {
        RenderScene();
        Snapshot();
    }
    void Press(std::initializer_list<uint32_t> keys, std::initializer_list<uint32_t> held = {}) {
        Down(held);
        Down(keys);
        SceneFrame();
        Up(keys);
        Up(held);
        SceneFrame();
    }
    // Drags with the left button held from where the mouse is to (x, y).
    void DragTo(int32_t x, int32_t y) {
        Down({kVkLeftMouse});
        SceneFrame();
        MoveMouse(x, y);
        SceneFrame();
        Up({kVkLeftMouse});
        SceneFrame();
    }
    // A transform: press at the mouse, move by (dx, dy), press again.
    void Transform(int32_t dx, int32_t dy) {
        Press({kVkLeftMouse});
        MoveMouse(GameMousePos.x.load() + dx, GameMousePos.y.load() + dy);
        SceneFrame();
        Press({kVkLeftMouse});
    }
    static void Type(const std::string& text) {
        for (char c : text) GameKeyFilter(kWmChar, uint64_t(uint8_t(c)), 0);
    }
    static int Count(int layer, uint32_t type) {
        int n = 0;
        for (WorldObject* o = WorldLayers[layer].objects; o; o = o->next) n += o->modelType == type;
        return n;
    }
    // Whether a fortress at (x, z) finds a mountain in its sector of the
    // fortresses' mountain map (the query its collisions start from).
    static bool MountainAt(float x, float z) {
        const SectorEntry* e = SectorMaps[kFortMountainMap].Find(SectorKeyAt(x, z));
        return e && e->count > 0;
    }

    test::TestModelFolder folder_;
    std::vector<std::string> reports_;
};

TEST_F(EditorEndToEnd, EditsMadeInTheEditorActInTheGameAndSurviveTheLayerFile) {
    // The world as a game starts it: a mountain turned and away from the
    // origin, two link points, a wind object with strength 500.
    std::snprintf(WorldLayers[0].name, sizeof WorldLayers[0].name, "world");
    WorldObject* peak = Put(0, 0, 1500, -900, 200);
    Put(1, 2, -1500, 1500, 1);
    Put(1, 2, 1500, 1500, 1);
    WorldObject* gust = Put(0, 3, -2000, -2000, 2, "500");
    BuildSectorMaps();
    BuildLinkGraph();
    BuildWindField();
    ASSERT_TRUE(MountainAt(1500, -900));
    ASSERT_FALSE(MountainAt(500, -900));
    float wind[2];
    GetWind(-2000, -2000, wind);
    ASSERT_NE(wind[0] * wind[0] + wind[1] * wind[1], 0.0f);

    // F7 in the game.
    Down({118});
    HandleGameHotkeys();
    Up({118});
    Snapshot();
    ASSERT_EQ(WorldEditorActive, 1);
    TheEditorState.screenWidth = 640, TheEditorState.screenHeight = 480;
    SceneFrame();
    EXPECT_EQ(TheEditorState.firstFrame, 0);
    EXPECT_EQ(TheEditorState.frameCount, 1);

    // Rocks from the model list: the model box, Down to "Rock", Enter.
    MoveMouse(40, 475);
    Press({kVkLeftMouse});
    ASSERT_EQ(TheEditorState.list.open, 1);
    GameKeyFilter(kWmKeyDown, 40, 0);  // Down
    Press({kVkEnter});
    ASSERT_EQ(TheEditorState.currentModel, 1);
    // Two rocks placed.
    Aim(-600, 0, 400);
    Press({kVkLeftMouse});
    Aim(-200, 0, 400);
    Press({kVkLeftMouse});
    ASSERT_EQ(Count(0, 1), 2);

    // Select mode: a rectangle round the two rocks.
    Press({kVkF1 + 1});
    Aim(-800, 0, 600);
    const int32_t x0 = GameMousePos.x.load(), y0 = GameMousePos.y.load();
    Aim(0, 0, 200);
    const int32_t x1 = GameMousePos.x.load(), y1 = GameMousePos.y.load();
    MoveMouse(x0, y0);
    DragTo(x1, y1);
    int selected = 0;
    for (WorldObject* o = WorldLayers[0].objects; o; o = o->next) selected += (o->flags & kObjectSelected) != 0;
    ASSERT_EQ(selected, 2);

    // Grid snap on; Move XZ by 11 pixels right (about 218 units): 208 on
    // the grid of 16.
    Press({'S'});
    Press({kVkF1 + 2});
    const WorldObject* moved = nullptr;
    for (WorldObject* o = WorldLayers[0].objects; o; o = o->next)
        if (o->modelType == 1) moved = o;  // the first placed is last in the list
    ASSERT_NE(moved, nullptr);
    const float placedX = moved->position[0];
    Aim(-400, 0, 400);
    Transform(11, 0);
    const float dx = moved->position[0] - placedX;
    EXPECT_GT(dx, 100.0f);
    EXPECT_EQ(std::fmod(dx, 16.0f), 0.0f) << dx;
    EXPECT_EQ(TheEditorState.offset[0], dx) << "the move becomes the duplicate offset";

    // Rotate Y by 45 pixels: 90 degrees about the pair's centre.
    Press({kVkF1 + 4});
    const float before = moved->rotation[1];
    Transform(45, 0);
    EXPECT_NEAR(moved->rotation[1] - before, kHalfPi, 1e-3);

    // Ctrl+C: copies stay, the selection moves on by the offsets.
    Press({'C'}, {kVkCtrl});
    EXPECT_EQ(Count(0, 1), 4);

    // Labelled through the prompt.
    Press({'Q'});
    ASSERT_EQ(TheEditorState.prompt.active, 1);
    Type("^edited");
    SceneFrame();
    Press({kVkEnter});
    int labelled = 0;
    for (WorldObject* o = WorldLayers[0].objects; o; o = o->next) labelled += std::strcmp(o->label, "^edited") == 0;
    EXPECT_EQ(labelled, 2);

    // The mountain moved 1000 west and the wind object 1000 east, each by a
    // rectangle and Move XZ.
    for (WorldObject* o : {peak, gust}) {
        const float shift = o == peak ? -1000.0f : 1000.0f;
        Press({kVkF1 + 1});
        Press({kVkEscape});
        Aim(o->position[0] - 100, 0, o->position[2] + 100);
        const int32_t ax = GameMousePos.x.load(), ay = GameMousePos.y.load();
        Aim(o->position[0] + 100, 0, o->position[2] - 100);
        const int32_t bx = GameMousePos.x.load(), by = GameMousePos.y.load();
        MoveMouse(ax, ay);
        DragTo(bx, by);
        ASSERT_NE(o->flags & kObjectSelected, 0u);
        Press({kVkF1 + 2});
        Aim(o->position[0], 0, o->position[2]);
        const float start = o->position[0];
        Aim(start, 0, o->position[2]);
        Press({kVkLeftMouse});
        Aim(start + shift, 0, o->position[2]);
        SceneFrame();
        Press({kVkLeftMouse});
        EXPECT_NEAR(o->position[0], start + shift, 32.0f);
    }
    const float peakX = peak->position[0], peakZ = peak->position[2];
    const float gustX = gust->position[0], gustZ = gust->position[2];

    // The maps the game start cached.
    EXPECT_FALSE(GameFileSystem()->FindLooseFiles("worlds\\test\\*.sxm").empty());

    // Ctrl+S, the new name, Enter.
    Press({'S'}, {kVkCtrl});
    ASSERT_EQ(TheEditorState.prompt.command, 1);
    EXPECT_STREQ(TheEditorState.prompt.text, "world");
    for (int k = 0; k < 5; ++k) GameKeyFilter(kWmKeyDown, 8, 0);
    Type("edited");
    SceneFrame();
    Press({kVkEnter});
    EXPECT_STREQ(TheEditorState.status, "Layer saved to edited.");
    EXPECT_STREQ(WorldLayers[0].name, "edited");
    EXPECT_TRUE(GameFileSystem()->IsLooseFileReadable("worlds\\test\\edited.lay"));
    // The caches describe the old layer: gone, so the next load builds.
    EXPECT_TRUE(GameFileSystem()->FindLooseFiles("worlds\\test\\*.sxm").empty());

    // P hands the world back.
    Press({'P'});
    EXPECT_EQ(WorldEditorActive, 0);
    EXPECT_EQ(LodByDistance, 1);
    EXPECT_TRUE(GameFileSystem()->FindLooseFiles("worlds\\test\\*.sxm").empty()) << "leaving reads and writes none";
    EXPECT_TRUE(MountainAt(peakX, peakZ)) << "the mountain stands at its new place";
    EXPECT_FALSE(MountainAt(1500, -900)) << "and no longer at its old one";
    GetWind(gustX, gustZ, wind);
    EXPECT_NE(wind[0] * wind[0] + wind[1] * wind[1], 0.0f);
    GetWind(-2000, -2000, wind);
    EXPECT_EQ(wind[0] * wind[0] + wind[1] * wind[1], 0.0f);

    // A new world from the saved layer has the edits.
    FreeLinkGraph();
    FreeWorld();
    InitWorld();
    ASSERT_EQ(ReadLayerFile("edited", 0), 1);
    EXPECT_EQ(Count(0, 1), 4);
    EXPECT_EQ(Count(0, 0), 1);
    for (WorldObject* o = WorldLayers[0].objects; o; o = o->next) {
        if (o->modelType != 0) continue;
        EXPECT_EQ(o->position[0], peakX);
        EXPECT_EQ(o->position[2], peakZ);
    }
    int labels = 0;
    for (WorldObject* o = WorldLayers[0].objects; o; o = o->next) labels += std::strcmp(o->label, "^edited") == 0;
    EXPECT_EQ(labels, 2);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

}  // namespace
}  // namespace velmora
