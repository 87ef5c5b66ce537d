// The player view end to end, headless: a session whose mission script
// creates the player's fortress from a test-built design at its start;
// scripted keys and the wheel over ticks on a manual clock turn and zoom the
// camera, parking moves the fortress away and back, and F5 restarts the
// mission (entries 0 and 1 run again, the clock resyncs).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/app_state.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "gameui/game_hotkeys.h"
#include "gameui/game_screen_gui.h"
#include "gameui/hud/info_panel.h"
#include "app/game_session.h"
#include "game/player_view.h"
#include "game/hex_cells.h"
#include "game/projection.h"
#include "game/unit_selection.h"
#include "gameui/view_input.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "platform/input/game_keys.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "scene/render_scene.h"
#include "script/script_vm.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/script_writer.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "gameui/gui_layout.h"
#include "gameui/view_size_state.h"
#include "gameui/viewport/viewport_3d.h"
#include "fort/fort_flags.h"
#include "unit/unit_drops.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using namespace test;

class ViewSessionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ScriptAssembler mission;
        mission.Label("e0").Emit("inc", {Var(0)}).Emit("yield");
        mission.Label("e1").Emit("inc", {Var(1)});
        mission.Emit("create_str_packed_sel", {Str("winss"), U8(0x00), Sel(0), Sel(3)}).Emit("yield");
        mission.Label("e2").Emit("wait_i8", {I8(50)}).Emit("jump", {Code("e2")});
        mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
        dir_.Write("aiscript/greyvale/mission0.bin", mission.Bytes());
        ScriptAssembler ai;
        ai.Label("top").Emit("yield").Emit("jump", {Code("top")});
        dir_.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());
        ScriptedInput.enabled = 1;
    }
    void TearDown() override {
        ScriptedInput.enabled = 0;
        ScriptedInput.keys = {};
        ScriptedInput.keysThisFrame = {};
        ScriptedInput.keysPrevFrame = {};
        ParkedFort = ParkedFortRecord{};
        BuilderFlag = 0;
        SessionTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.Advance(32);
            SimulationFrame(0);
        }
    }
    // The session's data file leaves the camera values 0: give them the
    // values of a playable camera and let the view take its presets.
    static void TuneCamera(PlayerView* view) {
        FortTuning& t = TheFortTuning();
        const std::pair<size_t, float> values[] = {
            {280, 3.0f},   {284, 20.0f},  {292, 1.0f},   {296, 0.1f},   {300, 1.5f},  {304, 25.0f},
            {308, 20.0f},  {316, 0.7f},   {320, 0.05f},  {332, 2.0f},   {336, 600.0f}, {340, 10.0f},
            {344, 0.1f},   {348, 1.4f},   {352, 0.05f},  {356, 1.28f},  {360, 200.0f}, {364, 0.5f},
            {376, 400.0f}, {380, 0.9f},   {412, 50.0f}};
        for (const auto& [offset, value] : values) t.At(offset) = value;
        ProjectionScale[0] = ProjectionScale[1] = 1.0f;
        ProjectionFocal = 1.0f;
        ProjectionNear = 1.0f;
        ProjectionFar = 4000.0f;
        for (int i = 0; i < 2; ++i) {
            view->presetDistance[i] = t.At(i ? 376 : 360);
            view->presetPitch[i] = t.At(i ? 380 : 364);
        }
    }
    static void Hold(std::initializer_list<uint8_t> keys) {
        ScriptedInput.keys = {};
        int i = 0;
        for (uint8_t k : keys) ScriptedInput.keys[i++] = k;
    }
};

TEST_F(ViewSessionTest, TheViewFollowsZoomsTurnsParksAndF5RestartsTheMission) {
    ASSERT_EQ(StartGameSession(0), 1);
    PlayerView* view = CurrentPlayerView;
    ASSERT_NE(view, nullptr);
    Fort* fort = view->followed;
    ASSERT_NE(fort, nullptr);  // attached by the mission's start entry
    TuneCamera(view);
    EXPECT_EQ(view->home, fort);
    ASSERT_NE(MissionMachine, nullptr);
    EXPECT_EQ(MissionMachine->variables[0], 1.0f);
    EXPECT_EQ(MissionMachine->variables[1], 1.0f);

    TheGameClock.Reset();
    Frames(2);
    const float pitch0 = view->presetPitch[0];
    const float distance0 = view->presetDistance[0];
    EXPECT_EQ(view->distance, std::max(distance0, std::max(fort->boundingRadius, 15.0f) *
                                                      TheFortTuning().At(332)));
    // Wheel toward the player: four pitch-up steps; with the middle button
    // down the next notch zooms closer instead.
    WheelCount = -1;
    Frames(1);
    EXPECT_GT(view->presetPitch[0], pitch0);
    EXPECT_EQ(view->presetDistance[0], distance0);
    Hold({4});
    WheelCount = -1;
    Frames(1);
    EXPECT_LE(view->presetDistance[0], distance0);
    // E held turns the camera left a step per tick; released, it recentres.
    Hold({69});
    Frames(3);
    EXPECT_LT(view->angle, 0.0f);
    EXPECT_EQ(view->viewMotions & kViewTurnLeft, uint32_t(kViewTurnLeft));
    Hold({});
    Frames(40);
    EXPECT_EQ(view->angle, 0.0f);
    // The camera is placed behind the fortress and the matrices are built.
    EXPECT_EQ(view->focusX, fort->x);
    EXPECT_EQ(view->focusZ, fort->z);
    EXPECT_GT(view->eye[1], view->target[1]);
    // The fortress is framed: the point looked at projects to the centre.
    int32_t screen[3];
    ProjectToScreen(CombinedMatrix, view->target, screen, ScreenViewport{0, 0, 640, 480});
    EXPECT_NEAR(screen[0], 320, 1);
    EXPECT_NEAR(screen[1], 240, 1);

    // Parking moves the fortress away and into the build view; the reset
    // puts it back once the build view is left. The game's own interface
    // is redrawn whole each time and gets its highlight index and panel
    // flag back.
    GameScreenGui* gui = TheGameScreenGui;
    ASSERT_NE(gui, nullptr);
    gui->highlightIndex = 5;
    gui->panelFlag = 0;
    gui->fullRedraw = 0;
    const float x = fort->x, z = fort->z;
    ParkPlayerFort();
    EXPECT_EQ(fort->x, 10000.0f);
    EXPECT_NE(view->viewMode, 0u);
    EXPECT_EQ(gui->fullRedraw, 1);
    EXPECT_EQ(gui->highlightIndex, -1);
    EXPECT_EQ(gui->panelFlag, 1);
    gui->fullRedraw = 0;
    ResetPlayerFortIfPending();
    EXPECT_EQ(fort->x, 10000.0f);  // still in the build view
    view->viewMode = 0;
    ResetPlayerFortIfPending();
    EXPECT_EQ(fort->x, x);
    EXPECT_EQ(fort->z, z);
    EXPECT_EQ(ParkedFort.pending, 0);
    EXPECT_EQ(gui->fullRedraw, 1);
    EXPECT_EQ(gui->highlightIndex, 5);
    EXPECT_EQ(gui->panelFlag, 0);

    // F5: the restart is asked for, then run by the frame's restart port.
    MissionMachine->variables[0] = 7.0f;
    Hold({116});
    Frames(1);
    ASSERT_EQ(RestartPending, 1);
    Hold({});
    ClockResyncFlag = 0;
    RestartMission();
    EXPECT_EQ(RestartPending, 0);
    EXPECT_EQ(ClockResyncFlag, 1);
    EXPECT_EQ(GameTimeOffset, 1000);
    ASSERT_NE(MissionMachine, nullptr);
    EXPECT_EQ(MissionMachine->variables[0], 1.0f);  // entry 0 again
    EXPECT_EQ(MissionMachine->variables[1], 1.0f);  // entry 1 again
    EXPECT_EQ(MissionMachine->entryIndex, 2u);
    ASSERT_NE(view->followed, nullptr);             // the new player fortress
    EXPECT_EQ(CountForts(TheFortList), 1);
    Frames(2);
    EXPECT_EQ(view->focusX, view->followed->x);
}

// The 3D view through the real scene frame: the scripted cursor glides to
// a unit, the script's left button drags a rectangle over two units, then
// the build view takes a click on an empty cell next to the hull.
TEST_F(ViewSessionTest, TheMouseSelectsUnitsByRectangleAndPlacesAHex) {
    FortDesign design;
    design.name = "winss";
    for (int x = 14; x <= 18; ++x)
        for (int y = 14; y <= 18; ++y) design.cellKinds[x * 32 + y] = 2;
    ASSERT_TRUE(RegisterFortDesign(&design));
    // This mission creates the player's fortress on its first tick, once
    // the unit table its design names is in place.
    ScriptAssembler mission;
    mission.Label("e0").Emit("yield");
    mission.Label("e1").Emit("yield");
    mission.Label("e2").Emit("create_str_packed_sel", {Str("winss"), U8(0x00), Sel(0), Sel(3)});
    mission.Label("idle").Emit("yield").Emit("jump", {Code("idle")});
    mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    dir_.Write("aiscript/greyvale/mission0.bin", mission.Bytes());
    ASSERT_EQ(StartGameSession(0), 1);
    InstallSmallUnitTable();
    PlayerView* view = CurrentPlayerView;
    TheGameClock.Reset();
    clock_.Advance(32);
    SimulationFrame(0);
    Fort* fort = view->followed;
    ASSERT_NE(fort, nullptr);
    ASSERT_TRUE(fort->effectiveFlags & kFortViewInput);
    TuneCamera(view);
    fort->crystal = fort->ore = fort->rock = 1000.0f;
    // Two units on the hull, a command unit between them.
    auto addUnit = [&](int cx, int cy) {
        auto* u = new FortUnit;  // the fortress's unit array owns it
        u->fort = u->owner = fort;
        HexCellToWorld(HexCellPos{cx, cy}, u->cellPosition);
        ComposeUnitMatrices(u);
        fort->occupancy[cx * 32 + cy] = u;
        fort->units->Append(u);
        return u;
    };
    FortUnit* a = addUnit(15, 15);
    FortUnit* b = addUnit(17, 17);
    FortUnit* command = fort->commandUnit ? fort->commandUnit : addUnit(16, 16);
    fort->commandUnit = command;
    TheGameClock.Reset();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock_.Advance(32);
            ASSERT_EQ(RenderScene(), 1);
        }
    };
    auto screenOf = [&](int cx, int cy, int32_t out[2]) {
        float p[3];
        HexCellToWorld(HexCellPos{cx, cy}, p);
        fort->LocalToWorld(p);
        p[1] = TheFortTuning().FlightHeight();
        int32_t s[3];
        const View3DRect& r = TheView3DRect;
        ProjectToScreen(CombinedMatrix, p, s, ScreenViewport{r.left, r.top, r.right - r.left, r.bottom - r.top});
        out[0] = s[0], out[1] = s[1];
    };
    // The cursor glides 6 pixels a tick to where the script points it.
    auto glideTo = [&](const int32_t at[2]) {
        ScriptedInput.cursorTargetX = int16_t(at[0]);
        ScriptedInput.cursorTargetY = int16_t(at[1]);
        for (int i = 0; i < 200 && !IsScriptedCursorAtTarget(); ++i) frames(1);
        ASSERT_TRUE(IsScriptedCursorAtTarget());
    };
    fort->height = TheFortTuning().FlightHeight();
    frames(3);
    int32_t overA[2], overB[2];
    screenOf(15, 15, overA);
    screenOf(17, 17, overB);
    glideTo(overA);
    frames(1);
    EXPECT_EQ(TheViewInput.code, kContextOwnUnit);
    Hold({1});  // the left button: pressed on A, held
    frames(1);
    EXPECT_EQ(a->selection & kUnitSelected, kUnitSelected);
    EXPECT_EQ(TheViewInput.dragState, kDragPending);
    // Beyond B: a rectangle over both.
    const int32_t beyond[2] = {overB[0] + (overB[0] > overA[0] ? 10 : -10), overB[1] + (overB[1] > overA[1] ? 10 : -10)};
    glideTo(beyond);
    EXPECT_EQ(TheViewInput.dragState, kDragRectangle);
    Hold({});
    frames(1);
    EXPECT_EQ(TheViewInput.dragState, kDragNone);
    EXPECT_EQ(b->selection & kUnitSelected, kUnitSelected);
    EXPECT_EQ(command->selection & kUnitSelected, 0u);
    CountSelectedUnits();
    EXPECT_EQ(fort->selectedUnitCount, 2);

    // B: the build view (hex building); a click on a free cell next to the
    // hull queues the hex, and the fortress tick builds it.
    Hold({66});
    frames(1);
    Hold({});
    frames(1);
    ASSERT_EQ(view->viewMode, 1u);
    frames(80);  // the build camera settles
    int32_t overFree[2];
    screenOf(19, 16, overFree);
    glideTo(overFree);
    frames(1);
    EXPECT_EQ(TheViewInput.code, kContextHexBuild);
    Hold({1});
    frames(1);
    Hold({});
    frames(30);
    EXPECT_TRUE(fort->hexGrid[19 * 32 + 16] & kHexPresent);

    // Remove mode: the information panel reads the cell the view input
    // found under the cursor, and names the unit standing there.
    GameScreenGui* gui = TheGameScreenGui;
    ASSERT_NE(gui, nullptr);
    view->viewMode = 4;
    glideTo(overFree);
    frames(2);
    EXPECT_EQ(TheViewInput.cell.Index(), 19 * 32 + 16);
    EXPECT_EQ(gui->infoPanelMode, kInfoRemoveNothing) << "a plain hex";
    int32_t overA2[2];
    screenOf(15, 15, overA2);
    glideTo(overA2);
    frames(2);
    EXPECT_EQ(TheViewInput.code, kContextScrapValid);
    EXPECT_EQ(gui->infoPanelMode, kInfoRemoveUnit);
    EXPECT_EQ(gui->infoRemoveUnitId, int32_t(a->index));
    ClearFortDesigns();
}

// The 640 layout frames the view inside its margins: a click where the
// picture shows a ground point finds that point, and a click over the panel
// right of the picture is not on the ground.
TEST_F(ViewSessionTest, AClickFindsTheGroundPointDrawnUnderItInTheFramedView) {
    const GuiLayout* savedLayout = CurrentGuiLayout;
    SelectGuiLayout(640);
    ASSERT_EQ(StartGameSession(0), 1);
    PlayerView* view = CurrentPlayerView;
    TheGameClock.Reset();
    Frames(2);
    Fort* fort = view->followed;
    ASSERT_NE(fort, nullptr);
    TuneCamera(view);
    // Away from the origin and turned; the camera follows it there.
    fort->x = fort->previousX = 1500.0f;
    fort->z = fort->previousZ = -900.0f;
    fort->heading = fort->previousHeading = 0.8f;
    // The picture lands inside the margins; the pointer's rectangle is it.
    EXPECT_EQ(ViewDestRect.left, 2);
    EXPECT_EQ(ViewDestRect.top, 18);
    EXPECT_EQ(TheView3DRect.left, ViewDestRect.left);
    EXPECT_EQ(TheView3DRect.top, ViewDestRect.top);
    EXPECT_EQ(TheView3DRect.right, ViewDestRect.right - 1);
    EXPECT_EQ(TheView3DRect.bottom, ViewDestRect.bottom - 1);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock_.Advance(32);
            ASSERT_EQ(RenderScene(), 1);
        }
    };
    auto glideTo = [&](int32_t x, int32_t y) {
        ScriptedInput.cursorTargetX = int16_t(x);
        ScriptedInput.cursorTargetY = int16_t(y);
        for (int i = 0; i < 300 && !IsScriptedCursorAtTarget(); ++i) frames(1);
        ASSERT_TRUE(IsScriptedCursorAtTarget());
        frames(1);
    };
    frames(150);  // the camera settles behind the moved fortress
    // A ground point ahead of the fortress, on the plane the cursor uses,
    // and where the frame's matrix and viewport draw it.
    const float plane = TheFortTuning().At(412);
    const float ground[3] = {fort->x + 30.0f * std::sin(fort->heading), plane,
                             fort->z + 30.0f * std::cos(fort->heading)};
    const ScreenViewport drawn{ViewDestRect.left, ViewDestRect.top, ViewDestRect.right - ViewDestRect.left,
                               ViewDestRect.bottom - ViewDestRect.top};
    int32_t at[3];
    ProjectToScreen(CombinedMatrix, ground, at, drawn);
    ASSERT_GT(at[0], ViewDestRect.left);
    ASSERT_LT(at[0], ViewDestRect.right);
    ASSERT_GT(at[1], ViewDestRect.top);
    ASSERT_LT(at[1], ViewDestRect.bottom);
    glideTo(at[0], at[1]);
    int32_t still[3];
    ProjectToScreen(CombinedMatrix, ground, still, drawn);
    ASSERT_TRUE(std::abs(still[0] - at[0]) <= 1 && std::abs(still[1] - at[1]) <= 1) << "the camera stood still";
    ASSERT_TRUE(fort->cursorOnGround);
    // The ground point found is drawn under the cursor (within the pixel
    // rounding of the two mappings).
    int32_t found[3];
    ProjectToScreen(CombinedMatrix, fort->cursorPoint, found, drawn);
    EXPECT_LE(std::abs(found[0] - at[0]), 2) << found[0] << " " << at[0];
    EXPECT_LE(std::abs(found[1] - at[1]), 2) << found[1] << " " << at[1];
    EXPECT_FLOAT_EQ(fort->cursorPoint[1], plane);
    // Over the right-hand panel, beside the picture: the interface.
    glideTo(ViewDestRect.right + 40, (ViewDestRect.top + ViewDestRect.bottom) / 2);
    EXPECT_FALSE(fort->cursorOnGround);
    EXPECT_GE(TheViewInput.code, kContextTreeItem);
    EXPECT_LE(TheViewInput.code, kContextInterface);
    ShutdownGameSession();
    CurrentGuiLayout = savedLayout;
    TheView3DRect = View3DRect{};
}

// At the display's rate a frame is often shorter than a tick and runs
// none: B pressed in such a frame still toggles the build view, at the
// next frame's first tick, and only once.
TEST_F(ViewSessionTest, BPressedInAFrameWithoutTicksTogglesTheBuildViewAtTheNextTick) {
    ASSERT_EQ(StartGameSession(0), 1);
    PlayerView* view = CurrentPlayerView;
    ASSERT_NE(view->followed, nullptr);
    Frames(2);
    ASSERT_EQ(view->viewMode, 0u);
    // From here on the clock owes nothing: 10 ms runs no tick, 23 more one.
    TheGameClock.Reset();
    Hold({66});
    clock_.Advance(10);
    SimulationFrame(0);
    ASSERT_EQ(TheGameClock.ticks, 0u);
    EXPECT_EQ(view->viewMode, 0u);
    Hold({});
    clock_.Advance(23);
    SimulationFrame(0);
    ASSERT_EQ(TheGameClock.ticks, 1u);
    EXPECT_NE(view->viewMode, 0u) << "the B of the frame without ticks";
    Frames(2);
    EXPECT_NE(view->viewMode, 0u) << "acted on once";
}

TEST_F(ViewSessionTest, ParkingTwiceThenOneResetStaysAtThePark) {
    ASSERT_EQ(StartGameSession(0), 1);
    Fort* fort = CurrentPlayerView->followed;
    ASSERT_NE(fort, nullptr);
    ParkPlayerFort();
    ParkPlayerFort();  // keeps the parked values
    ResetPlayerFortToStart();
    EXPECT_EQ(fort->x, 10000.0f);
    EXPECT_EQ(fort->z, 10000.0f);
    // Without a followed fortress only the view and interface are restored.
    CurrentPlayerView->followed = nullptr;
    ParkedFort.viewAngle = 0.5f;
    ResetPlayerFortToStart();
    EXPECT_EQ(CurrentPlayerView->angle, 0.5f);
}

TEST_F(ViewSessionTest, ARestartRestoresWorldObjectsAndClearsStatisticsAndDrops) {
    // A game starts without drops owed or a drag of an earlier game.
    for (float& a : ResourceDropAccumulators) a = 2.0f;
    TheViewInput.dragState = kDragRectangle;
    ASSERT_EQ(StartGameSession(0), 1);
    for (float a : ResourceDropAccumulators) EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(TheViewInput.dragState, kDragNone);
    WorldObject* object = TakeFreeWorldObject(0);
    ASSERT_NE(object, nullptr);
    PlacementRecord record;
    object->InitFromRecord(record);
    object->maxHitPoints = 50.0f;
    object->hitPoints = 5.0f;
    object->structureFlags = 0x1;  // destroyed
    ScoreScreen score;
    score.localPlayer = 2;
    ScoreScreen::StorePlayerStat(&score, 1, 3, 40);
    ScoreScreen::StorePlayerStat(&score, 0, 4, 9);
    score.records[0][kScoreTeamOffset] = 3;
    Score = &score;
    for (float& a : ResourceDropAccumulators) a = 3.0f;
    RestartMission();
    EXPECT_EQ(object->hitPoints, object->maxHitPoints);  // from its type again
    EXPECT_NE(object->hitPoints, 5.0f);
    EXPECT_EQ(object->structureFlags, 0u);
    EXPECT_EQ(ScoreScreen::PlayerStat(&score, 1, 3), 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(&score, 0, 4), 0);
    EXPECT_EQ(score.records[0][kScoreTeamOffset], 3) << "the line-up stays";
    EXPECT_EQ(score.localPlayer, 2);
    for (float a : ResourceDropAccumulators) EXPECT_EQ(a, 0.0f);
    Score = nullptr;
}

TEST_F(ViewSessionTest, ARestartInTheBuilderRebuildsItsFortressWhereItStood) {
    ASSERT_EQ(StartGameSession(0), 1);
    Fort* fort = CurrentPlayerView->followed;
    ASSERT_NE(fort, nullptr);
    fort->x = 123.0f;
    fort->z = -45.0f;
    fort->heading = 0.5f;
    BuilderFlag = 1;
    RestartMission();
    int atOldPlace = 0;
    for (Fort* f = TheFortList.first; f; f = f->next)
        atOldPlace += f->x == 123.0f && f->z == -45.0f && f->heading == 0.5f;
    EXPECT_EQ(atOldPlace, 1);
    EXPECT_NE(CurrentPlayerView->followed, nullptr);
}

}  // namespace
}  // namespace velmora
