/*
 * Checks the exact order of calls that one RenderScene makes. The entries of TheSceneCalls are
 * replaced with recorders that append a name to one shared log, and a few globals decide what the
 * queries among them answer. A test sets the globals that choose a branch, runs one frame through
 * the fixture and compares the log, the result and the frame counter with what it expects. The
 * fixture puts the shared globals back between tests, so leftovers cannot steer the next one. The
 * last tests leave the recorders aside and check scene defaults, detail settings and render state
 * blocks directly.
 */
#include "scene/render_scene.h"

#include <gtest/gtest.h>

#include "gui/gui_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/app_state.h"
#include "editor/world_editor_state.h"
#include "fort/fort.h"
#include "frontend/file_dialog/file_dialog.h"
#include "fort/fort_builder.h"
#include "frontend/game_screens.h"
#include "game/fort_parking.h"
#include "frontend/render_detail.h"
#include "frontend/settings.h"
#include "render/fog/fog_controller.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/game_screen_gui.h"
#include "gui/gui_objects.h"
#include "gui/surface/gui_fatal.h"
#include "network/net_game.h"
#include "scene/footprint/view_footprint.h"
#include "render/instance/lod_object.h"
#include "scene/scene_defaults.h"
#include "scene/weather/weather_effect.h"

namespace velmora {
namespace {

// What the recording calls saw, in order.
std::vector<std::string> g_seen;
// Handed back by the BeginScene recorder; 0 plays a scene that cannot begin.
int g_beginResult = 1;
int g_mapKey = 0;
bool g_viewUnchanged = false;
bool g_fastMouse = false;
// The tests store 0, 1 or 7 in the builder's view byte, so 255 left here means the top layer was
// not drawn while a builder existed.
uint8_t g_builderViewSeenByTopLayer = 255;

void Note(const char* name) { g_seen.emplace_back(name); }

// The lambdas capture nothing, so whatever they report or answer goes through the file's globals.
// The names they log are matched literally by the expected lists below; renaming one means
// changing the lists too.
void InstallRecorders() {
    SceneCalls& c = TheSceneCalls();
    // The 1 is what the editor test expects RenderScene to hand back as its own result.
    c.editorFrame = [] {
        Note("EditorFrame");
        return 1;
    };
    c.netGameStartStep = [] {
        Note("NetGameStartStep");
        return 0u;
    };
    c.applyFog = [] { Note("FogController::Apply"); };
    c.beginScene = [] {
        Note("BeginScene");
        return g_beginResult;
    };
    c.endScene = [] { Note("EndScene"); };
    c.fortBuilderFrame = [] {
        Note("FortBuilder::Frame");
        // Writing 7, a value no test case starts with, lets a test tell whether a later reader
        // sees the byte from before or after the builder's frame.
        if (TheFortBuilder) TheFortBuilder->view = 7;
    };
    c.updateModalBox = [] { Note("UpdateModalBox"); };
    c.simulationFrame = [](uint32_t) { Note("SimulationFrame"); };
    c.addTrackPoint = [](float, float) { Note("AddTrackPoint"); };
    c.missionMapFrame = [] { Note("MissionMapScreen::FrameInGame"); };
    c.checkViewSize = [] { Note("CheckViewSize"); };
    c.updateMenuTree = [] { Note("UpdateMenuTree"); };
    c.cursorErase = [] { Note("CursorSet::Erase"); };
    c.runGridDevice = [] { Note("RunGridDeviceInGame"); };
    c.fileDialogFrame = [] { Note("FileDialog::Frame"); };
    c.cursorDraw = [] { Note("CursorSet::Draw"); };
    c.clearViewZ = [] { Note("ClearViewZ"); };
    c.drawSky = [] { Note("DrawSky"); };
    c.fillViewBlack = [] { Note("FillViewBlack"); };
    c.computeViewFootprint = [] { Note("ComputeViewFootprint"); };
    c.viewUnchanged = [](bool skySkipped) {
        // The argument is folded into the logged name, so comparing the log also checks whether
        // the sky was reported as skipped.
        Note(skySkipped ? "ViewUnchanged(sky skipped)" : "ViewUnchanged");
        return g_viewUnchanged;
    };
    c.visibleObjectPass = [] { Note("VisibleObjectPass"); };
    c.viewDrawn = [] { Note("ViewDrawn"); };
    c.putBackView = [] { Note("PutBackView"); };
    c.handleViewInput = [] { Note("HandleViewInput"); };
    c.updateGameScreenGui = [] { Note("UpdateGameScreenGui"); };
    c.drawWorldOverlays = [] { Note("DrawWorldOverlays"); };
    c.weatherUpdate = [] { Note("Weather::Update"); };
    c.weatherDraw = [] { Note("Weather::Draw"); };
    c.drawBackBufferOverlays = [] { Note("DrawBackBufferOverlays"); };
    c.drawGameScreenGuiLocked = [] { Note("DrawGameScreenGuiLocked"); };
    c.flushDirtyRects = [] { Note("FlushDirtyRects"); };
    c.drawUnitCloseUp = [] { Note("DrawUnitCloseUp"); };
    c.drawScreenTopLayer = [] {
        Note("DrawScreenTopLayer");
        if (TheFortBuilder) g_builderViewSeenByTopLayer = TheFortBuilder->view;
    };
    c.endInterfaceFrame = [] { Note("GameScreenGui::EndFrame"); };
    c.clearUnitHighlights = [] { Note("ClearUnitHighlights"); };
    // This query and fastMouseExists answer without logging, so they do not appear in any expected
    // list; their effect shows through OpenMissionMap and FastMouse::ResetButtonState.
    c.mapKeyPressed = [] { return g_mapKey; };
    c.openMissionMap = [] { Note("OpenMissionMap"); };
    c.fastMouseExists = [] { return g_fastMouse; };
    c.resetFastMouseButtons = [] { Note("FastMouse::ResetButtonState"); };
    c.applyPendingUnitCreates = [] { Note("ApplyPendingUnitCreates"); };
    c.snapshotKeyboard = [] { Note("SnapshotKeyboard"); };
    c.snapshotMouse = [] { Note("SnapshotMouse"); };
    c.soundUpdate = [] { Note("SoundManager::Update"); };
    c.soundApplyVolumes = [] { Note("SoundManager::ApplyVolumes"); };
}

using Calls = std::vector<std::string>;

// Input snapshots and sound close the game and panel frames, and they also run when BeginScene
// fails. The editor frame does without them.
const Calls kTail = {"SnapshotKeyboard", "SnapshotMouse", "SoundManager::Update", "SoundManager::ApplyVolumes"};

// Glues the parts together in the order given, so an expected frame can mix the shared pieces
// below with the steps peculiar to one branch.
Calls Join(std::initializer_list<Calls> parts) {
    Calls out;
    for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The footprint comes first: a view that repeats the frame before's is
// put back instead of cleared, filled and drawn.
const Calls kGameFrameHead = {"NetGameStartStep", "SimulationFrame", "AddTrackPoint", "CheckViewSize",
                              "ComputeViewFootprint"};
// Starts at BeginScene, so whatever clears the view and fills the background must be listed before
// it. Weather goes after its last entry, between DrawWorldOverlays and the interface.
const Calls kGameFrameBody = {"BeginScene",      "VisibleObjectPass",   "ViewDrawn",        "HandleViewInput",
                              "UpdateMenuTree", "UpdateGameScreenGui", "DrawWorldOverlays"};
const Calls kGameFrameInterface = {"DrawBackBufferOverlays", "DrawGameScreenGuiLocked", "FlushDirtyRects",
                                   "DrawUnitCloseUp", "EndScene"};
// These run after EndScene, outside the begun scene.
const Calls kGameFrameEnd = {"DrawScreenTopLayer", "GameScreenGui::EndFrame", "ClearUnitHighlights"};

// Besides gtest's own calls, some tests call TearDown and SetUp by hand between the cases of a
// loop, so both must stand being run several times within one test.
class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallRecorders();
        g_seen.clear();
        g_beginResult = 1;
        g_viewUnchanged = false;
        g_mapKey = 0;
        g_fastMouse = false;
        // With a followed fortress the frame logs AddTrackPoint and updates the weather; tests
        // that need neither clear this pointer or use another branch.
        view_.followed = &fort_;
        CurrentPlayerView = &view_;
        SceneFrameCount = 0;
        TheFogController.applyPending = 0;
    }
    // Pointers are set to null after their delete because a hand-made call is followed by gtest's
    // own at the end of the test; without that the second pass would delete the same object twice.
    void TearDown() override {
        ResetSceneCalls();
        CurrentPlayerView = nullptr;
        WorldEditorActive = 0;
        BuilderFlag = 0;
        delete TheFileDialog;
        TheFileDialog = nullptr;
        delete TheMissionMapScreen;
        TheMissionMapScreen = nullptr;
        delete TheFortBuilder;
        TheFortBuilder = nullptr;
        // Only forgotten, not deleted: the panel test points it at a local variable.
        TheInGameMenu = nullptr;
        DeleteModalBox();
        ModalBoxShownWord = 0;
        GuiMouseCapture = 0;
        TheGameSessionState = GameSessionState{};
        ParkedFort = ParkedFortRecord{};
        DeleteWeatherEffect();
        if (TheNetGame) CloseNetGame(&TheNetGame);
        delete TheChatInput;
        TheChatInput = nullptr;
    }
    // Clears the log first and returns a copy, so a test that runs several frames judges each one
    // alone. The result of RenderScene is kept in last_ for a separate check.
    Calls Frame() {
        g_seen.clear();
        last_ = RenderScene();
        return g_seen;
    }
    Fort fort_{nullptr, nullptr};
    PlayerView view_;
    // Neither 0 nor 1, the two results the tests expect, so a check made before any frame has run
    // cannot pass by accident.
    int last_ = -1;
};

TEST_F(RenderSceneTest, TheEditorFrameIsAllThatRuns) {
    WorldEditorActive = 1;
    // The whole log is compared, so this also shows that the net game step and the input and sound
    // tail stay out of editor frames.
    EXPECT_EQ(Frame(), Calls{"EditorFrame"});
    EXPECT_EQ(last_, 1);
    EXPECT_EQ(SceneFrameCount, 0) << "editor frames are not counted";
}

TEST_F(RenderSceneTest, TheGameFrameRunsInItsOrder) {
    TheFogController.applyPending = 1;
    // The head is written out here instead of using kGameFrameHead because FogController::Apply
    // falls in its middle, between the net game step and the simulation.
    const Calls expected =
        Join({{"NetGameStartStep", "FogController::Apply", "SimulationFrame", "AddTrackPoint", "CheckViewSize",
               "ComputeViewFootprint", "ViewUnchanged", "ClearViewZ", "DrawSky"},
              kGameFrameBody, kGameFrameInterface, kGameFrameEnd, kTail});
    EXPECT_EQ(Frame(), expected);
    // The applyFog recorder leaves this flag alone, so the frame around the call has to clear it;
    // otherwise the fog would be applied again on the next frame.
    EXPECT_EQ(TheFogController.applyPending, 0);
    EXPECT_EQ(last_, 1);
    EXPECT_EQ(SceneFrameCount, 1);
}

TEST_F(RenderSceneTest, AViewThatRepeatsIsPutBackInsteadOfDrawn) {
    g_viewUnchanged = true;
    // PutBackView takes the place of VisibleObjectPass and ViewDrawn, and ClearViewZ and DrawSky
    // drop out before BeginScene. Input, menus, overlays and weather still run, since they do not
    // depend on the view being redrawn.
    const Calls expected = Join({kGameFrameHead,
                                 {"ViewUnchanged", "BeginScene", "PutBackView", "HandleViewInput", "UpdateMenuTree",
                                  "UpdateGameScreenGui", "DrawWorldOverlays", "Weather::Update", "Weather::Draw"},
                                 kGameFrameInterface, kGameFrameEnd, kTail});
    CreateWeatherEffect(1);
    EXPECT_EQ(Frame(), expected) << "everything over the view is drawn as before";
    EXPECT_EQ(last_, 1);
    EXPECT_EQ(SceneFrameCount, 1);
}

// Panels replace the 3D view, so these frames begin the scene straight after the net game step and
// log neither a footprint nor a visible object pass.
TEST_F(RenderSceneTest, PanelFramesByBranch) {
    struct Case {
        const char* name;
        bool builder, fileDialog, missionMap, grid, netGame;
        Calls expected;
    };
    const Calls panelEnd = {"CheckViewSize", "CursorSet::Draw", "EndScene"};
    // The first case has both a builder and a file dialog, and the builder wins: FileDialog::Frame
    // is absent. The two grid cases differ only in the network game, which keeps SimulationFrame
    // and AddTrackPoint running behind the panel and adds ApplyPendingUnitCreates before the tail.
    // The mission map runs the simulation even in single player.
    const std::vector<Case> cases = {
        {"builder with the file dialog", true, true, false, false, false,
         Join({{"NetGameStartStep", "BeginScene", "FortBuilder::Frame", "EndScene"}, kTail})},
        {"mission map", false, false, true, false, false,
         Join({{"NetGameStartStep", "BeginScene", "SimulationFrame", "AddTrackPoint", "MissionMapScreen::FrameInGame",
                "CheckViewSize", "UpdateMenuTree", "EndScene"},
               kTail})},
        {"grid device, single player", false, false, false, true, false,
         Join({{"NetGameStartStep", "BeginScene", "CursorSet::Erase", "RunGridDeviceInGame"}, panelEnd, kTail})},
        {"grid device, network game", false, false, false, true, true,
         Join({{"NetGameStartStep", "BeginScene", "SimulationFrame", "AddTrackPoint", "CursorSet::Erase",
                "RunGridDeviceInGame"},
               panelEnd, {"ApplyPendingUnitCreates"}, kTail})},
        {"file dialog, single player", false, true, false, false, false,
         Join({{"NetGameStartStep", "BeginScene", "CursorSet::Erase", "FileDialog::Frame"}, panelEnd, kTail})},
    };
    for (const Case& c : cases) {
        BuilderFlag = c.builder ? 1 : 0;
        // The comma keeps both assignments under the one if; split into two statements, the second
        // would run without a builder and write through null.
        if (c.builder) TheFortBuilder = new FortBuilder{}, TheFortBuilder->state = 1;
        if (c.fileDialog) TheFileDialog = new FileDialog(nullptr, "sav", 0, 0);
        if (c.missionMap) TheMissionMapScreen = new MissionMapScreen, TheMissionMapScreen->open = 1;
        // Lives for one pass of the loop. TearDown below sets TheInGameMenu to null before this
        // variable goes out of scope, so no later frame follows a dangling pointer. Its open
        // field, not its mere presence, selects the grid branch.
        InGameMenuPanel menu;
        menu.open = c.grid ? 1 : 0;
        TheInGameMenu = &menu;
        if (c.netGame) TheNetGame = CreateNetGame();
        EXPECT_EQ(Frame(), c.expected) << c.name;
        // Removes this case's dialog, map, builder and net game; left in place, they would choose
        // the branch for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(RenderSceneTest, AResetPendingSkipsSkyWeatherAndTheMapKey) {
    // Weather exists and the map key is down, yet the expected list holds no weather call and no
    // OpenMissionMap: the pending reset suppresses both. FillViewBlack stands where DrawSky would
    // be.
    ParkedFort.pending = 1;
    CreateWeatherEffect(1);
    g_mapKey = 1;
    // Set beforehand so that the 0 checked after the frame proves it was cleared, not just left at
    // its default.
    TheViewFootprint.horizonVisible = 1;
    const Calls expected = Join({kGameFrameHead, {"ViewUnchanged(sky skipped)", "ClearViewZ", "FillViewBlack"},
                                 kGameFrameBody, kGameFrameInterface, kGameFrameEnd, kTail});
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(TheViewFootprint.horizonVisible, 0);
}

TEST_F(RenderSceneTest, WeatherIsDrawnWithoutUpdateWhenNoFortressIsFollowed) {
    CreateWeatherEffect(2);
    Calls frame = Frame();
    auto at = std::find(frame.begin(), frame.end(), "DrawWorldOverlays");
    ASSERT_NE(at, frame.end());
    // Weather comes directly after the world overlays. The interface calls follow in the same
    // frame, so reading one or two entries past the match stays inside the log.
    EXPECT_EQ(*(at + 1), "Weather::Update");
    EXPECT_EQ(*(at + 2), "Weather::Draw");
    // The effect stays alive; only the fortress is gone. Update drops out, Draw moves up to the
    // place right after the overlays, and no track point is added.
    view_.followed = nullptr;
    frame = Frame();
    at = std::find(frame.begin(), frame.end(), "DrawWorldOverlays");
    ASSERT_NE(at, frame.end());
    EXPECT_EQ(*(at + 1), "Weather::Draw");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "AddTrackPoint"), 0);
}

TEST_F(RenderSceneTest, TheMapKeyOpensTheMapOutsideTheBuilderOnly) {
    // Typing in the chat blocks the key as well as the builder does: the last case has the key
    // down outside the builder and still expects 0. The second and third cases differ only in the
    // fast mouse, which changes the reset but not the opening.
    struct Case {
        int key;
        bool builder, typing, fastMouse;
        int opened;
    } cases[] = {{0, false, false, true, 0},  {1, false, false, false, 1}, {1, false, false, true, 1},
                 {1, true, false, true, 0},   {1, false, true, true, 0}};
    for (const Case& c : cases) {
        g_mapKey = c.key;
        g_fastMouse = c.fastMouse;
        BuilderFlag = c.builder ? 1 : 0;
        if (c.builder) TheFortBuilder = new FortBuilder{}, TheFortBuilder->state = 1, TheFortBuilder->view = 1;
        if (c.typing) TheChatInput = new ChatInput, TheChatInput->typing = 1;
        const Calls frame = Frame();
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "OpenMissionMap"), c.opened) << c.key << c.builder;
        // With the exclusive mouse, its button state is reset right after.
        const auto open = std::find(frame.begin(), frame.end(), "OpenMissionMap");
        // The two end checks must come before open[1], since the map may not have been opened or
        // may be the last entry. With {1, false, false, false, 1} the map opens but reset stays
        // false, because there is no fast mouse.
        const bool reset = open != frame.end() && open + 1 != frame.end() && open[1] == "FastMouse::ResetButtonState";
        EXPECT_EQ(reset, c.opened == 1 && c.fastMouse) << c.key << c.builder << c.fastMouse;
        // The count catches a reset logged anywhere else in the frame, which the neighbour check
        // above would miss.
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "FastMouse::ResetButtonState"), reset ? 1 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(RenderSceneTest, BuilderFramesAndTheirViewByte) {
    BuilderFlag = 1;
    TheFortBuilder = new FortBuilder{};
    // State 1 with view 1 draws the sky, and view 0 leaves it out. States 0 and 3 make
    // FillViewBlack the very last call of the frame.
    struct Case {
        uint8_t state, view;
        bool sky, blackAtEnd;
    } cases[] = {{1, 1, true, false}, {1, 0, false, false}, {0, 1, true, true}, {3, 1, true, true}};
    for (const Case& c : cases) {
        TheFortBuilder->state = c.state;
        // Needed in every pass, because the recorder left 7 here during the previous frame.
        TheFortBuilder->view = c.view;
        g_builderViewSeenByTopLayer = 255;
        const Calls frame = Frame();
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "DrawSky"), c.sky ? 1 : 0);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "AddTrackPoint"), 0) << "no track in the builder";
        EXPECT_EQ(frame.back() == "FillViewBlack", c.blackAtEnd) << int(c.state);
        auto builderFrame = std::find(frame.begin(), frame.end(), "FortBuilder::Frame");
        ASSERT_NE(builderFrame, frame.end());
        // In this branch the builder's frame runs after EndScene, unlike the file dialog case,
        // where it sits between BeginScene and EndScene.
        EXPECT_EQ(*(builderFrame - 1), "EndScene");
        EXPECT_EQ(*(builderFrame + 1), "DrawScreenTopLayer");
        // The recorder writes 7 just before the top layer is drawn, yet the top layer must still
        // read the old byte. For the case {1, 0} it sees 0, and after the frame the byte is 7, so
        // the frame has to hold back the new value while the top layer draws and store it
        // afterwards.
        EXPECT_EQ(g_builderViewSeenByTopLayer, c.view) << "the top layer sees last frame's byte";
        EXPECT_EQ(TheFortBuilder->view, 7) << "then the builder's new one";
    }
}

TEST_F(RenderSceneTest, ModalBoxAndMouseCapture) {
    // No file art exists here: the box reports its missing art and is
    // still made.
    SetGuiFatalHandler([](const char*) {});
    ShowMessageBox("Sure?", 1, nullptr);
    SetGuiFatalHandler(nullptr);
    ASSERT_NE(CurrentModalBox, nullptr);
    const Calls frame = Frame();
    EXPECT_EQ(GuiMouseCapture, 1);
    EXPECT_EQ(ModalBoxShownWord, 1);
    const Calls ending = {"ClearUnitHighlights", "UpdateModalBox", "CursorSet::Draw", "SnapshotKeyboard"};
    // Searches for the four names as one unbroken run, so the box update and the cursor must sit
    // exactly between the frame's end and the tail.
    auto at = std::search(frame.begin(), frame.end(), ending.begin(), ending.end());
    EXPECT_NE(at, frame.end());
}

TEST_F(RenderSceneTest, AFrameWhoseSceneCannotBeginFailsAfterItsTail) {
    g_beginResult = 0;
    const Calls frame = Frame();
    // The failure shows only in the result: the input and sound tail still runs and the frame
    // still counts.
    EXPECT_EQ(last_, 0);
    EXPECT_EQ(frame.back(), "SoundManager::ApplyVolumes");
    EXPECT_EQ(SceneFrameCount, 1);
}

TEST(SceneDefaultsTest, MaterialAndLevelsOfDetail) {
    // Shading changes one checked field, the ramp size: 4 with Gouraud shading and 1 without. The
    // colours must come out the same both ways.
    for (int gouraud = 0; gouraud < 2; ++gouraud) {
        GouraudShading = gouraud;
        InitSceneDefaults();
        EXPECT_EQ(DefaultMaterial.size, 80u);
        EXPECT_EQ(DefaultMaterial.diffuse.r, 1.0f);
        EXPECT_EQ(DefaultMaterial.diffuse.a, 1.0f);
        EXPECT_EQ(DefaultMaterial.ambient.g, 1.0f);
        EXPECT_EQ(DefaultMaterial.specular.r, 0.0f);
        EXPECT_EQ(DefaultMaterial.specular.a, 1.0f);
        EXPECT_EQ(DefaultMaterial.emissive.b, 0.0f);
        EXPECT_EQ(DefaultMaterial.rampSize, gouraud ? 4u : 1u);
    }
    // The loop already ends with 1; setting it again states the value that later tests inherit.
    GouraudShading = 1;
    const float rows[12] = {250, 250, 250, 100, 300, 300, 425, 750, 750, 450, 600, 800};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(kSceneLodBaseDistances[i], rows[i]);
    // Must equal the largest of the twelve distances above, so changing the table may mean
    // changing this too.
    EXPECT_EQ(SceneLod.largestBase, 800.0f);
}

// The settings' detail options reach the scene once the scene is set up:
// ground quality 2 keeps the haze and the falling weather, 0 and 1 switch
// both off; the model detail picks the level-of-detail distances, and an
// unknown model detail is written back as 1.
TEST(SceneDefaultsTest, TheSettingsDetailOptionsReachFogWeatherAndLevelsOfDetail) {
    // No fixture cleans up after this test, so it saves the settings and the mode here and puts
    // them back at its end.
    const SettingsRecord kept = CurrentSettings;
    const int32_t keptMode = App.appMode;
    App.appMode = kAppModeInGame;
    TheFogController.SetMode(2, 680.0f, 750.0f);
    InitSceneDefaults();
    {
        SettingsRecord low = DefaultSettings();
        low.options[kOptionGroundQuality] = 1;
        ApplySettings(low);
    }
    // Created while ground quality is 1, so the effect must pick up the setting at creation. The
    // cases below then switch this same object on and off through ApplySettings.
    CreateWeatherEffect(1);
    ASSERT_NE(TheWeatherEffect, nullptr);
    EXPECT_EQ(TheWeatherEffect->enabled, 0) << "made at a lower detail: no weather";
    struct Case {
        int32_t model, ground, keptModel, fogMode, weather, lodSet, groundMode, passes;
    };
    // Model detail 0, 1 and 2 select distance sets 2, 0 and 1. Ground quality 0, 1 and 2 give
    // ground draw modes 2, 1 and 0, with two render passes only at 2. The last case feeds 7 and 9:
    // the model detail becomes 1 and selects set 0, while ground quality 9 acts like 2.
    const Case cases[] = {{1, 2, 1, 2, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 2, 2, 1}, {2, 2, 2, 2, 1, 1, 0, 2},
                          {1, 1, 1, 0, 0, 0, 1, 1}, {7, 9, 1, 2, 1, 0, 0, 2}};
    for (const Case& c : cases) {
        SettingsRecord settings = DefaultSettings();
        settings.options[kOptionModelDetail] = c.model;
        settings.options[kOptionGroundQuality] = c.ground;
        ApplySettings(settings);
        // ApplySettings corrects the caller's record too, not just CurrentSettings, so 7 must read
        // back as 1 in both places.
        EXPECT_EQ(settings.options[kOptionModelDetail], c.keptModel) << c.model;
        EXPECT_EQ(CurrentSettings.options[kOptionModelDetail], c.keptModel) << c.model;
        EXPECT_EQ(TheFogController.mode, c.fogMode) << c.ground;
        EXPECT_EQ(TheWeatherEffect->enabled, c.weather) << c.ground;
        EXPECT_EQ(SceneLod.set, c.lodSet) << c.model;
        EXPECT_EQ(LodByDistance, 1) << c.model;
        EXPECT_EQ(TheViewFootprint.groundGrid.drawMode, c.groundMode) << c.ground;
        EXPECT_EQ(SceneRenderPasses, c.passes) << c.ground;
        EXPECT_EQ(SkyDetail, c.weather) << c.ground;
    }
    EXPECT_EQ(TheFogSettings.lastMode, 2) << "the haze comes back at the highest detail";
    DeleteWeatherEffect();
    SetRenderDetailService(nullptr);
    // CurrentSettings is restored by plain assignment, which does not pass through ApplySettings,
    // so the fog mode and the distance set have to be put back by their own calls.
    TheFogController.SetMode(2, 680.0f, 750.0f);
    SceneLod.SelectDetailSet(0);
    CurrentSettings = kept;
    App.appMode = keptMode;
}

}  // namespace
}  // namespace velmora

#include <memory>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/render_target_access.h"
#include "render/services/fort_render_services.h"

namespace velmora {
namespace {

TEST(FortStateBlockTest, RecordedOnceAndPutBackOncePerFrame) {
    std::vector<uint16_t> pixels(8 * 8);
    // Describes the 8 by 8 buffer in 16-bit colour: eight pixels of two bytes make 16 bytes a row,
    // and the masks give 5 bits to red, 6 to green and 5 to blue. The pixel vector, this record
    // and the access object are declared before the device and outlive its Release.
    RasterTarget t{reinterpret_cast<uint8_t*>(pixels.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
    FixedTargetAccess access(t, nullptr, nullptr);
    HostD3DDevice* device = HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb, &access);
    ASSERT_NE(device, nullptr);
    // Set before the blocks are recorded; these are the two values the test expects to get back
    // after other drawing has changed them.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    RecordFortStateBlocks(device);
    ASSERT_GT(FortStateBlock.count, 0u);
    // Other drawing changes the states; the first fortress of a frame gets
    // them back, later ones in the same frame do not reapply.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    EXPECT_EQ(FortStateBlock.ApplyOncePerFrame(device, 5), 1);
    uint32_t cull = 0, zwrite = 0;
    device->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
    device->GetRenderState(D3DRENDERSTATE_ZWRITEENABLE, &zwrite);
    EXPECT_EQ(cull, D3DCULL_CCW);
    EXPECT_EQ(zwrite, 1u);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // The same frame number, 5, returns 0 and leaves the cull mode at NONE. Number 6 below counts
    // as a new frame and applies the block again.
    EXPECT_EQ(FortStateBlock.ApplyOncePerFrame(device, 5), 0);
    device->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
    EXPECT_EQ(cull, D3DCULL_NONE);
    EXPECT_EQ(FortStateBlock.ApplyOncePerFrame(device, 6), 1);
    EXPECT_GT(GroundQuadStateBlock.count, 0u);
    // The blocks are globals, so they are emptied before the device goes. Frame 7 has not been
    // used yet, so the 0 that follows comes from the empty block and not from the once-per-frame
    // rule.
    FortStateBlock.Clear();
    GroundQuadStateBlock.Clear();
    EXPECT_EQ(FortStateBlock.ApplyOncePerFrame(device, 7), 0) << "nothing recorded";
    device->Release();
}

}  // namespace
}  // namespace velmora
