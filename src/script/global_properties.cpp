// The global rows of the script variables (ids 0xe0-0x102): the clock and
// frame counter, the mission machine's first variables, this machine's
// world-object walk, weather and state bytes, fog, scripted input, the
// interface selection, the world reset, the rearm, the tree collapse and
// the parked player fortress.
#include <array>

#include "fort/fort.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "gameui/game_hotkeys.h"
#include "game/player_view.h"
#include "game/screen_pointer.h"
#include "gameui/view_size_state.h"
// The tree record first: the screen header also declares a routine of its name.
#include "gameui/menu_tree.h"
#include "gameui/game_screen_gui.h"
#include "platform/input/game_keys.h"
#include "render/framework/scene_values.h"
#include "render/fog/fog_controller.h"
#include "game/weather_requests.h"
#include "script/property_rows.h"
#include "script/script_neighbours.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"

namespace velmora {

// The fog distances scripts set; they reach the fog at the next mode write.
// Negative: the mode's own distances.
float ScriptFogStart = -1.0f;
float ScriptFogEnd = -1.0f;

namespace {

using GlobalRow = MachinePropertyRow;
using GlobalTable = std::array<GlobalRow, kStatisticsVariableFirst - kGlobalVariableFirst>;

constexpr float kRearmCharge = 5000.0f;

template <int N>
constexpr GlobalRow MissionVariable() {
    return {[](ScriptVM&) { return MissionMachine ? MissionMachine->variables[N] : 0.0f; },
            [](ScriptVM&, float v) {
                if (MissionMachine) MissionMachine->variables[N] = v;
            }};
}
template <uint8_t ScriptVM::*B>
constexpr GlobalRow MachineByte() {
    return {[](ScriptVM& vm) { return FromI8(vm.*B); }, [](ScriptVM& vm, float v) { vm.*B = LowByteOf(v); }};
}
template <int N>
constexpr GlobalRow FurtherByte() {
    return {[](ScriptVM& vm) { return FromI8(vm.furtherBytes[N]); },
            [](ScriptVM& vm, float v) { vm.furtherBytes[N] = LowByteOf(v); }};
}
template <int N>
constexpr GlobalRow ScriptedKey() {
    return {[](ScriptVM&) { return float(ScriptedInput.keys[N]); },
            [](ScriptVM&, float v) { ScriptedInput.keys[N] = LowByteOf(v); }};
}

// The interface byte the selection index picks; null when there is no
// interface or the index lies outside its table.
uint8_t* SelectedInterfaceByte() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui || gui->selectionIndex < 0 || gui->selectionIndex >= GameScreenGui::kSelectionByteCount) return nullptr;
    return &gui->selectionBytes[gui->selectionIndex];
}

// Takes every fortress out of play (without booking a kill), rebuilds the
// selection tree, releases every moving object, clears the machine's
// messages, asks the interface for a full redraw and the arc overlay, and
// drops the view-size requests and the frame counter.
void ResetWorld(ScriptVM& vm, float) {
    for (Fort* f = TheFortList.first; f;) {
        f->countsAsKill = 0;
        f = ResetFort(f);
    }
    DestroyMenuTree();
    BuildMenuTree();
    for (MovingObjectList& list : ActiveObjects) ReleaseMovingObjects(list.head);
    vm.messageIndex = 0;
    for (char* line : vm.messageLines) line[0] = 0;
    if (TheGameScreenGui) TheGameScreenGui->fullRedraw = 1;
    FiringArcDisplay = 1;
    TheViewSizeState.requestedMode = 0;
    TheViewSizeState.requestedStep = 0;
    SceneFrameCount = 0;
}

void Rearm(ScriptVM& vm, float) {
    if (CurrentPlayerView) CurrentPlayerView->Reset();
    Fort* fort = vm.currentFort;
    if (fort) {
        for (int i = 0; i < FortUnitCount(fort); ++i) {
            if (FortUnit* u = FortUnitAt(fort, i)) {
                u->underConstruction = 0;
                u->complete = 0;  // the construction word after the flag
                u->weaponCharge = kRearmCharge;
            }
        }
    }
    // The drop accumulators start again as at game start.
    ResetResourceDropAccumulators();
}

GlobalTable BuildGlobalTable() {
    GlobalTable t{};
    auto row = [&t](uint16_t id) -> GlobalRow& { return t[id - kGlobalVariableFirst]; };
    // The two clock counters are unsigned.
    row(0xe0) = {[](ScriptVM&) { return float(TheGameClock.Now()); }, nullptr};
    row(0xe1) = {[](ScriptVM&) { return float(TheGameClock.tickCounter); }, nullptr};
    row(0xe2) = {[](ScriptVM&) { return float(SceneFrameCount); },
                 [](ScriptVM&, float v) { SceneFrameCount = TruncToInt(v); }};
    row(0xe3) = MissionVariable<0>();
    row(0xe4) = MissionVariable<1>();
    row(0xe5) = MissionVariable<2>();
    row(0xe6) = MissionVariable<3>();
    row(0xe7) = MissionVariable<4>();
    row(0xe8) = MissionVariable<5>();
    row(0xe9) = MissionVariable<6>();
    row(0xea) = MissionVariable<7>();
    row(0xeb) = {[](ScriptVM& vm) { return float(int32_t(vm.worldObjectFilter)); },
                 [](ScriptVM& vm, float v) { vm.worldObjectFilter = uint32_t(TruncToInt(v)); }};
    row(0xec) = {[](ScriptVM& vm) { return float(int32_t(vm.worldObjectCursor)); },
                 [](ScriptVM& vm, float v) { vm.worldObjectCursor = uint32_t(TruncToInt(v)); }};
    row(0xed) = {[](ScriptVM& vm) { return float(vm.weatherKind); },
                 [](ScriptVM& vm, float v) {
                     vm.weatherKind = TruncToInt(v);
                     TheWeatherRequests().create(vm.weatherKind);
                 }};
    row(0xee) = {[](ScriptVM& vm) { return vm.weatherDensity; },
                 [](ScriptVM& vm, float v) {
                     vm.weatherDensity = v;
                     TheWeatherRequests().setDensity(v);
                 }};
    row(0xef) = {[](ScriptVM&) { return float(FogControllerMode()); },
                 [](ScriptVM&, float v) { FogControllerSetMode(TruncToInt(v), ScriptFogStart, ScriptFogEnd); }};
    row(0xf0) = {[](ScriptVM&) { return ScriptFogStart; }, [](ScriptVM&, float v) { ScriptFogStart = v; }};
    row(0xf1) = {[](ScriptVM&) { return ScriptFogEnd; }, [](ScriptVM&, float v) { ScriptFogEnd = v; }};
    row(0xf2) = MachineByte<&ScriptVM::stateByte>();
    row(0xf3) = FurtherByte<0>();
    row(0xf4) = FurtherByte<1>();
    row(0xf5) = FurtherByte<2>();
    row(0xf6) = {[](ScriptVM&) { return float(int32_t(ScriptedInput.enabled.load())); },
                 [](ScriptVM&, float v) { ScriptedInput.enabled = uint32_t(TruncToInt(v)); }};
    row(0xf7) = ScriptedKey<0>();
    row(0xf8) = ScriptedKey<1>();
    row(0xf9) = ScriptedKey<2>();
    row(0xfa) = ScriptedKey<3>();
    row(0xfb) = {[](ScriptVM&) { return IsScriptedCursorAtTarget() ? 1.0f : 0.0f; },
                 [](ScriptVM& vm, float v) { PointAtScreenElement(&vm, uint32_t(TruncToInt(v))); }};
    row(0xfc) = {[](ScriptVM&) { return TheGameScreenGui ? float(TheGameScreenGui->selectionIndex) : 0.0f; },
                 [](ScriptVM&, float v) {
                     if (TheGameScreenGui) TheGameScreenGui->selectionIndex = TruncToInt(v);
                 }};
    // An index outside the table is no target: 0.0, and writes are ignored.
    row(0xfd) = {[](ScriptVM&) {
                     const uint8_t* b = SelectedInterfaceByte();
                     return b ? FromI8(*b) : 0.0f;
                 },
                 [](ScriptVM&, float v) {
                     if (uint8_t* b = SelectedInterfaceByte()) *b = LowByteOf(v);
                 }};
    row(0xfe) = {nullptr, ResetWorld};
    row(0xff) = {nullptr, Rearm};
    row(0x100) = {nullptr, [](ScriptVM&, float) {
                      CollapseMenuTree();
                  }};
    row(0x101) = {[](ScriptVM&) { return float(ParkedFort.pending); },
                  [](ScriptVM&, float v) {
                      if (v != 0.0f)
                          ParkPlayerFort();
                      else
                          ResetPlayerFortToStart();
                  }};
    row(0x102) = {[](ScriptVM& vm) { return float(vm.flagWord & 0xff); },
                  [](ScriptVM& vm, float v) { vm.flagWord = (vm.flagWord & ~0xffu) | (v != 0.0f ? 1u : 0u); }};
    return t;
}

}  // namespace

const MachinePropertyRow& GlobalPropertyRowOf(uint16_t id) {
    static const GlobalTable table = BuildGlobalTable();
    return table[id - kGlobalVariableFirst];
}

}  // namespace velmora
