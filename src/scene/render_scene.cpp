/*
 * Composes one frame by calling out through a table of function pointers, g_calls, whose default
 * entries look up their global objects at the moment of the call. RenderScene hands editor frames
 * over whole; otherwise it takes the network step, applies pending fog and then runs either a
 * full-screen panel (PanelFrame) or the 3D view (GameSceneFrame), followed by a common tail. The
 * order matters: NetPausedFlag is set before the simulation reads it, the footprint is computed
 * before the still view is asked whether it changed, and the input snapshots come after the
 * frame's input handling. The keyboard and mouse snapshots pass through a second table,
 * g_appCalls, which can be routed separately.
 */
#include "scene/render_scene.h"

#include "gui/gui_screens.h"

#include "game/app_state.h"
#include "platform/base/link_registry.h"
#include "platform/sound/sound_globals.h"
#include "editor/editor_frame.h"
#include "editor/world_editor_state.h"
#include "fort/fort.h"
#include "frontend/file_dialog/file_dialog.h"
#include "fort/fort_builder.h"
#include "frontend/game_screens.h"
#include "game/game_clock.h"
#include "game/game_choices.h"
#include "game/game_session_state.h"
#include "gameui/view_input.h"
#include "game/player_view.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_selection.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/game_screen_gui.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gui/gui_objects.h"
#include "host/d3d/d3d_device.h"
#include "host/display/surface.h"
#include "network/net_game.h"
#include "network/net_game_start.h"
#include "platform/input/cursor_set.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "platform/sound/sound_manager.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/math/view_matrices.h"
#include "scene/scene_defaults.h"
#include "scene/sky/sky.h"
#include "scene/still_view.h"
#include "scene/weather/weather_effect.h"

namespace velmora {

// The scene's state shared with the game start, the scripts and the
// display (globals: the frame function has no context to carry them).
uint32_t NetPausedFlag = 0;
float WeatherCameraPos[3] = {};

namespace {

// The frame's own readers: they roll the tables only in a pass where the
// main loop did not.
void SnapshotFrameKeyboard() { SnapshotKeyboard(FrameKeyboardReader()); }
void SnapshotFrameMouse() { SnapshotMouse(FrameMouseReader()); }

// Being constexpr is what lets g_appCalls be constant-initialised. The link table registration
// below calls it too, so both work from the same defaults.
constexpr SceneAppCalls FrameAppCalls() { return {&SnapshotFrameKeyboard, &SnapshotFrameMouse}; }

// Constant-initialised: the application may route it before this file's
// other globals are built.
SceneAppCalls g_appCalls = FrameAppCalls();

const LinkTableRegistration kSceneAppCallsLinkTable("SceneAppCalls", [] {
    // Built afresh rather than copied from g_appCalls, which may already have been routed
    // elsewhere by the time this runs.
    const SceneAppCalls initial = FrameAppCalls();
    return LinkSlotList{VELMORA_LINK_SLOT(g_appCalls, initial, snapshotKeyboard),
                        VELMORA_LINK_SLOT(g_appCalls, initial, snapshotMouse)};
});

}  // namespace

namespace {

// Serves both as the game key that mapKeyPressed asks for and as the sound key that openMissionMap
// plays, so changing it moves both together.
constexpr uint32_t kMapGameKey = 77;

// Null both when there is no display framework and when the framework has no device yet.
// beginScene and endScene take null as a headless run and do nothing with it.
HostD3DDevice* MainDevice() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->device : nullptr;
}

void FillViewBlack() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->renderTarget) return;
    // The rectangle wants edges, not sizes, so the width and height are added to the origin: a
    // view at x 10 with width 620 gives a right edge of 630, which is itself outside the fill.
    DisplayRect rect{ViewRect.x, ViewRect.y, ViewRect.x + ViewRect.width, ViewRect.y + ViewRect.height};
    BltFx fx;
    fx.fillColor = 0;
    // A colour fill needs no source surface or source rectangle, hence the nulls. The wait flag
    // makes the call hold on while the blitter is busy instead of giving up and leaving the old
    // picture.
    info->renderTarget->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void DrawCursor() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (GameCursorSet && info && info->backBuffer) GameCursorSet->Draw(info->backBuffer, GetMouseX(), GetMouseY());
}

// The pointer the set drew into this page when it was last drawn comes off
// again: a full-screen panel leaves the rest of the page as it is (the
// black around the in-game menu's panel on a larger screen), where every
// place the pointer was drawn would otherwise stay.
void EraseCursor() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (GameCursorSet && info && info->backBuffer) GameCursorSet->Erase(info->backBuffer);
}

// Leaves WeatherCameraPos and the particles as they were when no fortress is followed.
// TheWeatherEffect is used here without a test, as it is in weatherDraw: GameSceneFrame checks it
// before calling either.
void UpdateWeather() {
    Fort* fort = FollowedFort();
    if (!fort) return;
    WeatherCameraPos[0] = fort->x;
    // The height comes from the tuning, not from the fortress, so the weather does not bob with
    // the fortress's own height.
    WeatherCameraPos[1] = TheFortTuning().FlightHeight();
    WeatherCameraPos[2] = fort->z;
    TheWeatherEffect->Update(TheGameClock.secondsDelta, CombinedMatrix, WeatherCameraPos);
}

// Each lambda captures nothing, which is what allows it to become a plain function pointer.
// Because they read globals when called, a screen or device created after this table was filled is
// still found. RenderScene does not test entries for null, so a new SceneCalls field needs a
// default here.
SceneCalls DefaultSceneCalls() {
    SceneCalls c{};
    c.editorFrame = [] { return int(EditorFrame()); };
    // Without a network game the step result is 0, and that 0 becomes the pause argument of the
    // simulation.
    c.netGameStartStep = [] { return TheNetGame ? NetGameStartStep(TheNetGame) : 0u; };
    c.applyFog = [] {
        D3DAppInfo* info = D3DAppGetInfo();
        TheFogController.Apply(info ? info->direct3D : nullptr, MainDevice(), info ? info->viewport : nullptr);
    };
    // Without a device (headless runs) there is nothing to begin.
    c.beginScene = [] {
        HostD3DDevice* device = MainDevice();
        // Groups as (no device, or BeginScene succeeded) ? 1 : 0, so a headless run counts as
        // begun and a refusing device gives 0.
        return !device || device->BeginScene() == kD3dOk ? 1 : 0;
    };
    c.endScene = [] {
        if (HostD3DDevice* device = MainDevice()) device->EndScene();
    };
    c.fortBuilderFrame = [] {
        if (TheFortBuilder) TheFortBuilder->Frame();
    };
    c.updateModalBox = UpdateModalBox;
    c.simulationFrame = [](uint32_t paused) { SimulationFrame(int(paused)); };
    c.addTrackPoint = [](float x, float z) {
        if (TheMissionMapScreen) TheMissionMapScreen->AddTrackPoint(x, z);
    };
    c.missionMapFrame = [] {
        if (TheMissionMapScreen) TheMissionMapScreen->FrameInGame();
    };
    c.checkViewSize = [] {
        if (TheGameScreenGui) TheGameScreenGui->CheckViewSize();
    };
    c.updateMenuTree = UpdateMenuTree;
    c.cursorErase = EraseCursor;
    c.runGridDevice = RunGridDeviceInGame;
    c.fileDialogFrame = [] {
        if (TheFileDialog) TheFileDialog->Frame();
    };
    c.cursorDraw = DrawCursor;
    c.clearViewZ = [] { ClearViewZBuffer(); };
    c.drawSky = DrawSky;
    c.fillViewBlack = FillViewBlack;
    c.computeViewFootprint = [] { TheViewFootprint.ComputeViewFootprint(); };
    c.viewUnchanged = [](bool skySkipped) { return TheStillView.Unchanged(skySkipped); };
    c.visibleObjectPass = [] { TheViewFootprint.VisibleObjectPass(); };
    c.viewDrawn = [] { TheStillView.Drawn(); };
    c.putBackView = [] { TheStillView.PutBack(); };
    c.handleViewInput = HandleViewInput;
    c.updateGameScreenGui = UpdateGameScreenGui;
    c.drawWorldOverlays = DrawWorldOverlays;
    c.weatherUpdate = UpdateWeather;
    c.weatherDraw = [] { TheWeatherEffect->Draw(MainDevice(), CombinedMatrix); };
    c.drawBackBufferOverlays = DrawBackBufferOverlays;
    // Without a display framework (the frame driven headless through the
    // application's ports) there is no interface surface to draw into.
    c.drawGameScreenGuiLocked = [] {
        if (D3DAppGetInfo()) DrawGameScreenGuiLocked();
    };
    c.flushDirtyRects = [] {
        if (TheGameScreenGui) TheGameScreenGui->FlushDirtyRects();
    };
    c.drawUnitCloseUp = DrawUnitCloseUp;
    c.drawScreenTopLayer = DrawScreenTopLayer;
    c.endInterfaceFrame = [] {
        if (TheGameScreenGui) TheGameScreenGui->EndFrame();
    };
    c.clearUnitHighlights = ClearUnitHighlights;
    c.mapKeyPressed = [] { return IsGameKeyPressed(kMapGameKey, 1); };
    c.openMissionMap = [] {
        GameSound().PlaySoundKey(int(kMapGameKey));
        if (TheMissionMapScreen) TheMissionMapScreen->Open();
    };
    c.fastMouseExists = [] { return GetFastMouse() != nullptr; };
    c.resetFastMouseButtons = [] {
        if (FastMouse* mouse = GetFastMouse()) mouse->ResetButtonState();
    };
    c.applyPendingUnitCreates = ApplyPendingUnitCreates;
    // Goes through g_appCalls at the time of the call instead of copying its pointer, so routing
    // the application's table later takes effect without rebuilding this one.
    c.snapshotKeyboard = [] { g_appCalls.snapshotKeyboard(); };
    c.snapshotMouse = [] { g_appCalls.snapshotMouse(); };
    c.soundUpdate = [] {
        if (TheSoundManager) TheSoundManager->Update();
    };
    c.soundApplyVolumes = [] {
        if (TheSoundManager) TheSoundManager->ApplyVolumes();
    };
    return c;
}

// The table RenderScene calls through (tests swap entries).
SceneCalls g_calls = DefaultSceneCalls();

// Lists a slot for each field of SceneCalls; a field added to the struct needs a line here as well
// as a default above. The initial values are rebuilt rather than read from g_calls, whose entries
// may have been swapped.
const LinkTableRegistration kSceneCallsLinkTable("SceneCalls", [] {
    const SceneCalls initial = DefaultSceneCalls();
    return LinkSlotList{VELMORA_LINK_SLOT(g_calls, initial, editorFrame),
                        VELMORA_LINK_SLOT(g_calls, initial, netGameStartStep),
                        VELMORA_LINK_SLOT(g_calls, initial, applyFog),
                        VELMORA_LINK_SLOT(g_calls, initial, beginScene),
                        VELMORA_LINK_SLOT(g_calls, initial, endScene),
                        VELMORA_LINK_SLOT(g_calls, initial, fortBuilderFrame),
                        VELMORA_LINK_SLOT(g_calls, initial, updateModalBox),
                        VELMORA_LINK_SLOT(g_calls, initial, simulationFrame),
                        VELMORA_LINK_SLOT(g_calls, initial, addTrackPoint),
                        VELMORA_LINK_SLOT(g_calls, initial, missionMapFrame),
                        VELMORA_LINK_SLOT(g_calls, initial, checkViewSize),
                        VELMORA_LINK_SLOT(g_calls, initial, updateMenuTree),
                        VELMORA_LINK_SLOT(g_calls, initial, cursorErase),
                        VELMORA_LINK_SLOT(g_calls, initial, runGridDevice),
                        VELMORA_LINK_SLOT(g_calls, initial, fileDialogFrame),
                        VELMORA_LINK_SLOT(g_calls, initial, cursorDraw),
                        VELMORA_LINK_SLOT(g_calls, initial, clearViewZ),
                        VELMORA_LINK_SLOT(g_calls, initial, drawSky),
                        VELMORA_LINK_SLOT(g_calls, initial, fillViewBlack),
                        VELMORA_LINK_SLOT(g_calls, initial, computeViewFootprint),
                        VELMORA_LINK_SLOT(g_calls, initial, viewUnchanged),
                        VELMORA_LINK_SLOT(g_calls, initial, visibleObjectPass),
                        VELMORA_LINK_SLOT(g_calls, initial, viewDrawn),
                        VELMORA_LINK_SLOT(g_calls, initial, putBackView),
                        VELMORA_LINK_SLOT(g_calls, initial, handleViewInput),
                        VELMORA_LINK_SLOT(g_calls, initial, updateGameScreenGui),
                        VELMORA_LINK_SLOT(g_calls, initial, drawWorldOverlays),
                        VELMORA_LINK_SLOT(g_calls, initial, weatherUpdate),
                        VELMORA_LINK_SLOT(g_calls, initial, weatherDraw),
                        VELMORA_LINK_SLOT(g_calls, initial, drawBackBufferOverlays),
                        VELMORA_LINK_SLOT(g_calls, initial, drawGameScreenGuiLocked),
                        VELMORA_LINK_SLOT(g_calls, initial, flushDirtyRects),
                        VELMORA_LINK_SLOT(g_calls, initial, drawUnitCloseUp),
                        VELMORA_LINK_SLOT(g_calls, initial, drawScreenTopLayer),
                        VELMORA_LINK_SLOT(g_calls, initial, endInterfaceFrame),
                        VELMORA_LINK_SLOT(g_calls, initial, clearUnitHighlights),
                        VELMORA_LINK_SLOT(g_calls, initial, mapKeyPressed),
                        VELMORA_LINK_SLOT(g_calls, initial, openMissionMap),
                        VELMORA_LINK_SLOT(g_calls, initial, fastMouseExists),
                        VELMORA_LINK_SLOT(g_calls, initial, resetFastMouseButtons),
                        VELMORA_LINK_SLOT(g_calls, initial, applyPendingUnitCreates),
                        VELMORA_LINK_SLOT(g_calls, initial, snapshotKeyboard),
                        VELMORA_LINK_SLOT(g_calls, initial, snapshotMouse),
                        VELMORA_LINK_SLOT(g_calls, initial, soundUpdate),
                        VELMORA_LINK_SLOT(g_calls, initial, soundApplyVolumes)};
});

// Guards the dereferences in TrackFollowedFort: there may be no player view, or a view that
// follows nothing.
bool FollowsFort() { return CurrentPlayerView && CurrentPlayerView->followed; }

void TrackFollowedFort(SceneCalls& c) {
    if (FollowsFort()) c.addTrackPoint(CurrentPlayerView->followed->x, CurrentPlayerView->followed->z);
}

// Panels that call this do so inside their scene, while the 3D frame calls it after endScene, so
// there the box goes over the finished picture.
void ShowModalBox(SceneCalls& c) {
    if (!CurrentModalBox) return;
    ModalBoxShownWord = 1;
    c.updateModalBox();
}

// The four full-screen panels; false when none is shown (the 3D frame runs).
bool PanelFrame(SceneCalls& c) {
    // The tests below are in order of precedence. With the builder on, its file dialog is the one
    // panel that can show: an open mission map or in-game menu is passed over and the 3D frame
    // runs.
    const bool builder = BuilderFlag != 0;
    if (builder && TheFileDialog) {
        c.beginScene();
        c.fortBuilderFrame();
        ShowModalBox(c);
        c.endScene();
        return true;
    }
    if (builder) return false;
    if (TheMissionMapScreen && TheMissionMapScreen->open) {
        c.beginScene();
        // The simulation goes on under the mission map with or without a network game, unlike
        // under the menu and file dialog below.
        c.simulationFrame(NetPausedFlag);
        TrackFollowedFort(c);
        c.missionMapFrame();
        c.checkViewSize();
        c.updateMenuTree();
        c.endScene();
        return true;
    }
    // The options grid device runs while the in-game menu's panel is open.
    const bool grid = TheInGameMenu && TheInGameMenu->open;
    if (!grid && !TheFileDialog) return false;
    c.beginScene();
    // A network game must keep stepping while the menu or dialog is up. Without one, the
    // simulation is not called here and the game stands still until the panel closes.
    if (TheNetGame) {
        c.simulationFrame(NetPausedFlag);
        TrackFollowedFort(c);
    }
    // The old pointer comes off before the panel draws and the new one goes on after the modal
    // box, so the pointer ends up on top and leaves no trail.
    c.cursorErase();
    // The menu's panel wins when a file dialog is open at the same time; the dialog then gets no
    // frame.
    if (grid)
        c.runGridDevice();
    else
        c.fileDialogFrame();
    c.checkViewSize();
    ShowModalBox(c);
    c.cursorDraw();
    c.endScene();
    return true;
}

// The 3D frame; false when the device refused to begin the scene.
bool GameSceneFrame(SceneCalls& c) {
    const bool builder = BuilderFlag != 0;
    // Read before the simulation step, which might change it, so the sky choice and the map key
    // test further down agree on one value for the whole frame.
    const bool resetPending = PlayerFortParked();
    c.simulationFrame(NetPausedFlag);
    if (!builder) TrackFollowedFort(c);
    c.checkViewSize();
    // The sky is left out in the builder's view 0 and while the player's fortress is parked. The
    // builder in view 1 with no parked fortress, for example, still gets a sky.
    const bool skipSky = (builder && TheFortBuilder && TheFortBuilder->view == 0) || resetPending;
    // The footprint lists what is in view; a view whose drawing repeats
    // the frame before's is put back rather than drawn again.
    c.computeViewFootprint();
    // Told whether the sky is skipped because that decides what lies behind the objects, sky or
    // black. When it answers true, the depth clear, the background and the object pass are all
    // left out.
    const bool unchanged = c.viewUnchanged(skipSky);
    if (!unchanged) {
        c.clearViewZ();
        if (!skipSky) {
            c.drawSky();
        } else {
            c.fillViewBlack();
            // Set after computeViewFootprint has run, so that code later in the frame finds no
            // visible horizon when no sky was drawn.
            TheViewFootprint.horizonVisible = 0;
        }
    }
    // A refusal does not cut the frame short: input, interface and endScene still run, and the
    // result is just handed back at the end for RenderScene to report.
    const bool begun = c.beginScene() != 0;
    if (unchanged) {
        c.putBackView();
    } else {
        c.visibleObjectPass();
        c.viewDrawn();
    }
    c.handleViewInput();
    c.updateMenuTree();
    // Set before the interface update so that it sees the capture. RenderScene also tests this
    // flag after the frame and draws the pointer when it is set.
    if (CurrentModalBox) GuiMouseCapture = 1;
    c.updateGameScreenGui();
    c.drawWorldOverlays();
    if (TheWeatherEffect && !skipSky) {
        // Without a followed fortress the weather is drawn from last
        // frame's particles.
        if (FollowsFort()) c.weatherUpdate();
        c.weatherDraw();
    }
    c.drawBackBufferOverlays();
    c.drawGameScreenGuiLocked();
    c.flushDirtyRects();
    c.drawUnitCloseUp();
    c.endScene();
    // The top layer sees the builder's view byte as it was before this
    // frame's builder frame.
    uint8_t newView = 0;
    // If view is 0 and the builder's frame changes it to 2, newView keeps the 2, view goes back to
    // 0 for the top layer, and the 2 is written afterwards. The pointer is tested again after each
    // call because the builder may be gone by then.
    if (TheFortBuilder) {
        const uint8_t kept = TheFortBuilder->view;
        c.fortBuilderFrame();
        if (TheFortBuilder) {
            newView = TheFortBuilder->view;
            TheFortBuilder->view = kept;
        }
    }
    c.drawScreenTopLayer();
    if (TheFortBuilder) TheFortBuilder->view = newView;
    c.endInterfaceFrame();
    c.clearUnitHighlights();
    const bool typing = TheChatInput && TheChatInput->typing;
    // The key is asked for last, so mapKeyPressed is not called at all in the builder, while chat
    // is being typed, with no followed fortress or while it is parked.
    if (!builder && FollowsFort() && !typing && !resetPending && c.mapKeyPressed()) {
        c.openMissionMap();
        if (c.fastMouseExists()) c.resetFastMouseButtons();
    }
    ShowModalBox(c);
    return begun;
}

}  // namespace

// Hands out the live table, not a copy: an entry swapped through it is used from the next call on,
// until ResetSceneCalls.
SceneCalls& TheSceneCalls() { return g_calls; }
SceneAppCalls& TheSceneAppCalls() { return g_appCalls; }
// Restores this table alone. Routes set in g_appCalls stay, and the restored snapshot entries go
// on following them.
void ResetSceneCalls() { g_calls = DefaultSceneCalls(); }

int RenderScene() {
    SceneCalls& c = g_calls;
    if (WorldEditorActive) {
        // The editor changes the world under the view.
        TheStillView.Forget();
        // Leaves before the tail, so an editor frame takes no snapshots here, updates no sound and
        // does not advance SceneFrameCount. Fog waiting to be applied stays pending until a frame
        // outside the editor.
        return c.editorFrame();
    }
    // Must come before PanelFrame and GameSceneFrame, which both pass this value to the
    // simulation.
    NetPausedFlag = c.netGameStartStep();
    if (TheFogController.applyPending) {
        c.applyFog();
        TheFogController.applyPending = 0;
    }
    // Stays true for a panel frame, whose beginScene result is not looked at; a 0 from here on
    // means the 3D scene was refused.
    bool ok = true;
    if (PanelFrame(c))
        TheStillView.Forget();  // a panel covered the view
    else
        ok = GameSceneFrame(c);
    // The tail, after every frame but the editor's.
    if (GuiMouseCapture) c.cursorDraw();
    // Units created over the network are held until the drawing is over, so they first appear in
    // the next frame.
    if (TheNetGame) c.applyPendingUnitCreates();
    // Taken after the view input and map key have been handled, so those work from the state
    // before this roll.
    c.snapshotKeyboard();
    c.snapshotMouse();
    c.soundUpdate();
    c.soundApplyVolumes();
    // Comes after the drawing, so in these two builder states the view area ends the frame black
    // whatever was drawn into it.
    if (TheFortBuilder && (TheFortBuilder->state == 0 || TheFortBuilder->state == 3)) c.fillViewBlack();
    ++SceneFrameCount;
    return ok ? 1 : 0;
}

}  // namespace velmora
