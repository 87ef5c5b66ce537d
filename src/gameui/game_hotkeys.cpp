/*
 * Turns key and joystick presses into game actions once the chat line, the mission map and the
 * in-game menu have had their say. Keys that need no fortress are handled first, then those that
 * act on the followed one. Several keys only leave a request in shared state, such as
 * RestartPending, the render divisors and the view size, and do not carry it out here.
 * RestartMission resets the world, clock, view, menu tree and scripts in a fixed order, and clears
 * those requests on its way.
 */
#include "gameui/game_hotkeys.h"

#include <cstdio>

#include "editor/editor_entry.h"
#include "game/app_state.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/repair_alarm.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "frontend/mission_restart.h"
#include "game/game_clock.h"
#include "game/game_choices.h"
#include "game/player_view.h"
#include "game/simulation_frame.h"
#include "unit/fire_on_command.h"
#include "game/unit_selection.h"
#include "gameui/game_screen_gui.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "menu/grid_device.h"
#include "gui/gui_screens.h"
#include "network/net_game.h"
#include "platform/debug/call_trace.h"
#include "platform/input/game_keys.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "render/framework/scene_values.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "unit/unit_drops.h"
#include "world/world_model.h"

namespace velmora {

int32_t HotkeyStateWord = 0;

namespace {

// The world objects a restart restores from their type records.
constexpr int kRestoredObjectKind = 2;

bool Pressed(uint32_t key) { return IsGameKeyPressed(key, 1) != 0; }
bool Down(uint32_t key) { return IsGameKeyDown(key, 1) != 0; }
void Click() { GameSound().PlaySoundKey(156); }

bool BuilderShowsView() { return TheFortBuilder && TheFortBuilder->view; }

// True only when the button is down now and was up at the previous poll, so holding it acts once.
bool JoystickEdge(uint32_t bit) {
    const Joystick& j = GameJoystick();
    return (j.buttons & bit) && !(j.previousButtons & bit);
}

// TheInGameMenu must not be null; the callers here make sure of that through MenuClosed.
void OpenInGameMenu() {
    Click();
    if (TheGridDevice) {
        TheGridDevice->state = kGridBuild;
        TheGridDevice->screenIndex = 10;
    }
    TheInGameMenu->selection = 0;
    FlushMouseInput();
    TheInGameMenu->open = 1;
    TheInGameMenu->closing = 0;
    // Escape is cleared so that the press that opened the menu is not read a second time.
    ClearKey(27);
}

bool MenuClosed() { return TheInGameMenu && !TheInGameMenu->open; }

// F6 to F8: a dialog already open is left alone (replacing it would lose it).
void OpenFileDialog(const char* extension, int32_t mode) {
    if (TheFileDialog) return;
    Click();
    TheFileDialog = new FileDialog(nullptr, extension, mode, 14);
}

// Keys that also work with no fortress followed: view may be null, and follows gates only the two
// file dialogs.
void PlainKeys(PlayerView* view, bool follows) {
    struct Preset {
        uint32_t key, joystick;
        float angle;
        uint32_t mode;
    };
    // F1 to F4, or the joystick bits beside them, turn the view to 0, a half turn, or a quarter
    // turn to either side.
    const Preset presets[] = {
        {112, 0x1000, 0.0f, 0}, {113, 0x2000, -kPi, 2}, {114, 0x4000, kHalfPi, 2}, {115, 0x8000, -kHalfPi, 2}};
    for (const Preset& p : presets) {
        if (!Pressed(p.key) && !JoystickEdge(p.joystick)) continue;
        Click();
        if (view) view->angle = p.angle, view->angleMode = p.mode;
    }
    const bool inBuilder = BuilderFlag != 0;
    // F5 only raises the flag; RestartMission lowers it again.
    if (Pressed(116) && MissionRestartAllowed()) {
        Click();
        RestartPending = 1;
    }
    if (!TheNetGame && !inBuilder) {
        if (Pressed(117) && follows) OpenFileDialog("for", 1);
        // F7 turns the running single-player world into its editor.
        if (Pressed(118)) EnterWorldEditor();
        if (Pressed(119) && follows) OpenFileDialog("sav", 1);
    }
    // Space, the left mouse button, Escape and Backspace each set one byte of the script machine
    // to 1. Nothing here sets a byte back to 0.
    if (MissionMachine) {
        const uint8_t keys[4] = {32, 1, 27, 8};
        uint8_t* bytes[4] = {&MissionMachine->stateByte, &MissionMachine->furtherBytes[0],
                             &MissionMachine->furtherBytes[1], &MissionMachine->furtherBytes[2]};
        for (int i = 0; i < 4; ++i)
            if (IsGameKeyPressed(keys[i], 0)) *bytes[i] = 1;
    }
}

// Comma works on the first axis, period on the second. From a divisor of 4 the plain key asks for
// 8 and Shift asks for 2; at 8 or at 1 the key still clicks but asks for nothing.
void DivisorKeys() {
    if (!TheRenderTarget.separate) return;
    const bool shift = Down(16);
    const uint32_t keys[2] = {188, 190};
    for (int axis = 0; axis < 2; ++axis) {
        if (!Pressed(keys[axis])) continue;
        Click();
        const int32_t current = TheRenderTarget.divisor[axis];
        if (shift && current > 1) TheRenderTarget.requested[axis] = current / 2;
        if (!shift && current < 8) TheRenderTarget.requested[axis] = current * 2;
    }
}

// Minus and plus walk one scale of view sizes: mode 2, mode 1, then mode 0 with steps 0 to 8.
// Minus moves towards step 8 and stops there; plus moves back and does nothing but click in mode
// 2.
void ViewSizeKeys() {
    ViewSizeState& v = TheViewSizeState;
    if (Pressed(189)) {
        Click();
        if (v.currentMode == 2) {
            v.requestedMode = 1, v.requestedStep = 0;
        } else if (v.currentMode == 1) {
            v.requestedMode = 0, v.requestedStep = 0;
        } else {
            v.requestedStep = v.sizeStep + 1 > 8 ? 8 : v.sizeStep + 1;
        }
    }
    if (Pressed(187)) {
        Click();
        if (v.currentMode == 1) {
            v.requestedMode = 2, v.requestedStep = 0;
        } else if (v.currentMode == 0) {
            v.requestedStep = v.sizeStep - 1;
            // Step 0 minus 1 gives -1, which is off the scale: the step returns to 0 and, if
            // plainView is 0, the mode goes on to 1.
            if (v.requestedStep < 0) {
                v.requestedStep = 0;
                v.requestedMode = v.plainView == 0 ? 1 : 0;
            }
        }
    }
}

// A null fortress, a fortress without a unit array and empty slots in the array are all passed
// over.
template <typename F>
void ForUnitsOf(Fort* fort, F f) {
    if (!fort || !fort->units) return;
    for (int32_t i = 0; i < fort->units->count; ++i)
        if (auto* u = static_cast<FortUnit*>(fort->units->data[i])) f(*u);
}

// Goes through the whole fortress list with no test of flags or team, so the group keys reach
// units of every listed fortress.
template <typename F>
void ForEveryUnit(F f) {
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        if (!fort->units) continue;
        for (int32_t i = 0; i < fort->units->count; ++i)
            if (auto* u = static_cast<FortUnit*>(fort->units->data[i])) f(*u);
    }
}

}  // namespace

void HandleGameHotkeys() {
    // Reported so that the frame's order of work can be checked.
    TraceCall("HandleGameHotkeys");
    // Keys and joystick are read before the early returns, so their states stay current while chat
    // or a menu holds the input.
    UpdateGameKeyStates();
    GameJoystick().Poll();
    if (TheChatInput && TheChatInput->typing) {
        if (Pressed(27)) TheChatInput->typing = 0;
        return;
    }
    const bool inBuilder = BuilderFlag != 0;
    // In the builder an open map or menu does not stop the keys; there MenuClosed alone keeps
    // Escape from opening the menu twice.
    if (!inBuilder && ((TheMissionMapScreen && TheMissionMapScreen->open) || (TheInGameMenu && TheInGameMenu->open)))
        return;
    PlayerView* view = CurrentPlayerView;
    Fort* fort = GetCameraFortress(view);
    // Alt or Ctrl held leaves these keys out, so Alt+F4 does not also turn the view.
    if (!Down(18) && !Down(17)) PlainKeys(view, fort != nullptr);
    // Past this block view cannot be null, because GetCameraFortress returns a fortress only for a
    // real view. The code below relies on that.
    if (!fort) {
        if (Pressed(27) && MenuClosed()) OpenInGameMenu();
        return;
    }
    if (Pressed(82)) {
        Click();
        UpdateRepairAlarm(fort);
    }
    if (Pressed(32))
        ForUnitsOf(fort, [](FortUnit& u) {
            if (u.selection & (kUnitSelected | kUnitHovered)) FireUnitIfReady(u);
        });
    // In view mode 0 the tree's selection and highlight are dropped before the menu opens over it.
    if (Pressed(27)) {
        if (view->viewMode == 0) {
            ResetTreeSelection();
            if (MenuTreeItem* root = MenuTreeRoots[kFortsRoot]) root->Update();
            if (CurrentTreeHit.item) CurrentTreeHit.item->ClearTreeHighlight(1);
        }
        if (inBuilder && BuilderShowsView()) TheFortBuilder->escape = 1;
        if (MenuClosed()) OpenInGameMenu();
    }
    if (Down(17) && Pressed(65)) {
        if (MenuTreeItem* root = MenuTreeRoots[kFortsRoot]) root->ClearTreeHighlight(1);
        SelectAllUnits();
    }
    if (Pressed(72) || JoystickEdge(0x10)) {
        view->ToggleTargetLevel();
        GameSound().PlaySoundClassDefault(view->targetLevel == 0 ? 184 : 191);
    }
    DivisorKeys();
    if (!inBuilder || BuilderShowsView()) ViewSizeKeys();
    if (view->viewMode == 0) HandleGroupKeys();
}

void HandleGroupKeys() {
    if (Down(18)) return;
    const bool store = Down(17);
    for (uint32_t d = 0; d < 10; ++d) {
        if (!Pressed(48 + d)) continue;
        // Group d lives in bit d + 2: digit 0 is 4, digit 9 is 2048. Bits 0 and 1 hold the
        // momentary selection state and must stay out of the groups.
        const uint32_t bit = 4u << d;
        if (store) {
            // Storing replaces the group. With digit 1 (bit 8), a selected unit at 1 becomes 9 and
            // an unselected one at 8 becomes 0, so storing with nothing selected empties the
            // group.
            ForEveryUnit([bit](FortUnit& u) { u.selection = (u.selection & ~bit) | ((u.selection & 1) ? bit : 0); });
        } else {
            ForEveryUnit([bit](FortUnit& u) {
                // Clears the two low bits and keeps the group bits, so units outside the group end
                // up unselected. The model flags are changed in step with them.
                u.selection &= 0xfffcu;
                u.modelFlags &= ~(kModelSelected | kModelHovered);
                if (u.selection & bit) {
                    u.selection |= kUnitSelected;
                    u.modelFlags |= kModelSelected;
                }
            });
        }
    }
}

void ReleaseMovingObjects(MovingObject* first) {
    // Release hands back the object to go on with, so a released object is not read again for its
    // link.
    for (MovingObject* o = first; o;) o = o->Release(0);
}

Fort* GetCameraFortress(const PlayerView* view) { return view ? view->followed : nullptr; }

void RestartMission() {
    // The builder fortress is re-created where it stands: what it needs is
    // taken before the teardown lets the view go.
    FortSpec builderSpec;
    bool rebuild = false;
    if (BuilderFlag && CurrentPlayerView && CurrentPlayerView->followed) {
        const Fort& f = *CurrentPlayerView->followed;
        builderSpec.designName = "winss";
        builderSpec.x = f.x;
        builderSpec.z = f.z;
        builderSpec.heading = f.heading;
        builderSpec.team = f.team;
        builderSpec.ownId = f.ownId;
        builderSpec.flags = kFortPlayerSpec;
        rebuild = true;
    }
    // 1.
    for (Fort* f = TheFortList.first; f;) {
        // Cleared before the reset, so that the teardown is not counted as a kill.
        f->countsAsKill = 0;
        f = f->ResetFort();
    }
    // 2.
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kRestoredObjectKind, &cursor); o;
         o = NextWorldObject(kRestoredObjectKind, &cursor, o)) {
        o->ApplyModelType();
        o->structureFlags = 0;
    }
    // 3.
    if (Score) ScoreScreen::ClearStats(Score);
    // 4. The clock starts again at once, not only on the next frame: the
    // mission's script starts below, and what it notes of the time (when
    // the mission began, when enemies are due) must be of the new clock.
    TheGameClock.frameCount = 0;
    GameTimeOffset = 1000;
    ClockResyncFlag = 1;
    // A rebase sets the time whatever the clock held before; a frozen clock
    // (the game menu's) would keep reading its frozen time, so it thaws.
    TheGameClock.freezeCount = 0;
    TheGameClock.Rebase(uint32_t(GameTimeOffset));
    // 5.
    for (int i = 0; i < 2; ++i) TheRenderTarget.requested[i] = TheRenderTarget.divisor[i];
    RestartPending = 0;
    ScriptedInput.enabled = 0;
    TheViewSizeState.requestedMode = 0;
    TheViewSizeState.requestedStep = 0;
    ResizeViewport3D(TheViewSizeState.sizeStep, CurrentPlayerView ? int32_t(CurrentPlayerView->viewMode) : 0);
    // 6.
    DestroyMenuTree();
    BuildMenuTree();
    if (TheMissionMapScreen) TheMissionMapScreen->BuildRoutePoints();
    // 7.
    ResetResourceDropAccumulators();
    for (MovingObjectList& list : ActiveObjects) ReleaseMovingObjects(list.head);
    // 8.
    delete MissionMachine;
    // Set to null before the scripts load, so the freed machine cannot be reached through the
    // global meanwhile.
    MissionMachine = nullptr;
    char name[64];
    // The setup flag wins over a network game. For script number 7 the name is single7, multi7 or
    // mission7.
    const char* pattern = SetupGameFlag ? "single%d" : (TheNetGame ? "multi%d" : "mission%d");
    std::snprintf(name, sizeof name, pattern, int(MissionScriptNumber));
    LoadMissionScript(name);
    LoadAiScript("fortai");
    // 9.
    MissionMachine = new ScriptVM(nullptr);
    // Entries 0 and 1 get one tick each here. Entry 2 is only set up, so its first tick comes
    // later.
    MissionMachine->Restart(0);
    RunScriptTick(MissionMachine);
    MissionMachine->Restart(1);
    RunScriptTick(MissionMachine);
    MissionMachine->Restart(2);
    // 10.
    if (rebuild)
        if (Fort* f = TheFortFreeList.first) f->InitFortFromSpec(builderSpec, -1, 0);
}

}  // namespace velmora
