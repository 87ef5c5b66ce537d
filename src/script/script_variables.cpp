#include "script/script_variables.h"

#include <array>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "network/net_game.h"
#include "network/script_messages.h"
#include "platform/base/trunc_to_int.h"
#include "render/scene/world_setup.h"
#include "script/property_rows.h"
#include "script/script_neighbours.h"
#include "script/script_vm.h"

namespace velmora {

float FortSpawnValue = 0.0f;
uint8_t ScriptMessageMask = 0;

namespace {

// The shared default of every read without a target or row.
constexpr float kDefaultValue = 0.0f;

uint8_t LowByte(float v) { return uint8_t(TruncToInt(v)); }

// -------------------------------------------------------------- Global rows
struct MachineRow {
    float (*get)(ScriptVM&) = nullptr;
    void (*set)(ScriptVM&, float) = nullptr;  // null: read-only
};

template <int N>
constexpr MachineRow MissionVariable() {
    return {[](ScriptVM&) { return MissionMachine ? MissionMachine->variables[N] : kDefaultValue; },
            [](ScriptVM&, float v) {
                if (MissionMachine) MissionMachine->variables[N] = v;
            }};
}
template <uint8_t ScriptVM::*B>
constexpr MachineRow MachineByte() {
    return {[](ScriptVM& vm) { return FromI8(vm.*B); }, [](ScriptVM& vm, float v) { vm.*B = LowByte(v); }};
}
template <int N>
constexpr MachineRow FurtherByte() {
    return {[](ScriptVM& vm) { return FromI8(vm.furtherBytes[N]); },
            [](ScriptVM& vm, float v) { vm.furtherBytes[N] = LowByte(v); }};
}

using GlobalTable = std::array<MachineRow, kStatisticsVariableFirst - kGlobalVariableFirst>;

GlobalTable BuildGlobalTable() {
    GlobalTable t{};
    auto row = [&t](uint16_t id) -> MachineRow& { return t[id - kGlobalVariableFirst]; };
    // The two clock counters are unsigned.
    row(0xe0) = {[](ScriptVM&) { return float(TheGameClock.Now()); }, nullptr};
    row(0xe1) = {[](ScriptVM&) { return float(TheGameClock.tickCounter); }, nullptr};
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
                     CreateWeatherEffect(vm.weatherKind);
                 }};
    row(0xee) = {[](ScriptVM& vm) { return vm.weatherDensity; },
                 [](ScriptVM& vm, float v) {
                     vm.weatherDensity = v;
                     if (TheWeatherEffect) TheWeatherEffect->SetDensity(v);
                 }};
    row(0xf2) = MachineByte<&ScriptVM::stateByte>();
    row(0xf3) = FurtherByte<0>();
    row(0xf4) = FurtherByte<1>();
    row(0xf5) = FurtherByte<2>();
    row(0x102) = {[](ScriptVM& vm) { return float(vm.flagWord & 0xff); },
                  [](ScriptVM& vm, float v) { vm.flagWord = (vm.flagWord & ~0xffu) | (v != 0.0f ? 1u : 0u); }};
    return t;
}

const GlobalTable& GlobalRows() {
    static const GlobalTable table = BuildGlobalTable();
    return table;
}

// ---------------------------------------------------------- Statistics rows
// The local player's record; null for an index outside the four records.
int8_t* PlayerTeamByte(ScriptVM& vm) {
    if (vm.playerIndex < 0 || vm.playerIndex >= kScorePlayerCount) return nullptr;
    return &ScoreTeamByte(Score, vm.playerIndex);
}

// The team byte comparisons of the team rows.
template <bool Same, bool Mask>
float TeamRow(ScriptVM& vm) {
    int count = 0, mask = 0;
    for (int p = 0; p < 4; ++p) {
        bool same = ScoreTeamByte(Score, p) == vm.teamIndex;
        if (same) ++count;
        if (p > 0 && same == Same) mask |= 1 << p;
    }
    return Mask ? float(mask) : float(count);
}

using StatisticsTable = std::array<MachineRow, kVariableIdEnd - kStatisticsVariableFirst>;

StatisticsTable BuildStatisticsTable() {
    StatisticsTable t{};
    auto row = [&t](uint16_t id) -> MachineRow& { return t[id - kStatisticsVariableFirst]; };
    row(0x118) = {[](ScriptVM& vm) { int8_t* team = PlayerTeamByte(vm); return team ? float(*team) : kDefaultValue; },
                  [](ScriptVM& vm, float v) {
                      if (int8_t* team = PlayerTeamByte(vm)) *team = int8_t(LowByte(v));
                  }};
    row(0x126) = {[](ScriptVM& vm) { return TeamRow<true, false>(vm) > 0.0f ? 1.0f : kDefaultValue; }, nullptr};
    row(0x127) = {TeamRow<true, true>, nullptr};
    row(0x128) = {TeamRow<false, true>, nullptr};
    row(0x129) = {TeamRow<true, false>, nullptr};
    row(0x12a) = {[](ScriptVM&) { return TheNetGame ? 1.0f : kDefaultValue; }, nullptr};
    row(0x12b) = {[](ScriptVM&) {
                      ScriptMessageQueue* handler = TheNetGame ? FindScriptMessageHandler(TheNetGame) : nullptr;
                      return handler ? float(ScriptMessageCount(handler)) : kDefaultValue;
                  },
                  nullptr};
    row(0x12c) = {[](ScriptVM&) { return FromI8(ScriptMessageMask); },
                  [](ScriptVM&, float v) { ScriptMessageMask = LowByte(v); }};
    row(0x12d) = {[](ScriptVM&) { return FortSpawnValue; }, [](ScriptVM&, float v) { FortSpawnValue = v; }};
    row(0x12e) = {[](ScriptVM& vm) { return float(vm.playerIndex); },
                  [](ScriptVM& vm, float v) { vm.playerIndex = TruncToInt(v); }};
    row(0x12f) = {[](ScriptVM&) { return FromI8(Score->localPlayer); }, nullptr};
    row(0x130) = {[](ScriptVM& vm) { return float(vm.teamIndex); },
                  [](ScriptVM& vm, float v) { vm.teamIndex = TruncToInt(v); }};
    return t;
}

const StatisticsTable& StatisticsRows() {
    static const StatisticsTable table = BuildStatisticsTable();
    return table;
}

}  // namespace

float GetScriptVariable(ScriptVM* vm, uint16_t id) {
    if (!vm) return kDefaultValue;
    if (id < kFortVariableFirst) return id < vm->variableCount ? vm->variables[id] : kDefaultValue;
    if (id < kObjectVariableFirst) {
        if (!vm->currentFort) return kDefaultValue;
        const FortPropertyRow& row = FortPropertyRowOf(id);
        return row.get ? row.get(*vm, *vm->currentFort) : kDefaultValue;
    }
    if (id < kUnitVariableFirst) {
        if (!vm->currentObject) return kDefaultValue;
        const ObjectPropertyRow& row = ObjectPropertyRowOf(id);
        return row.get ? row.get(*vm, *vm->currentObject) : kDefaultValue;
    }
    if (id < kViewVariableFirst) {
        if (!vm->currentUnit) return kDefaultValue;
        const UnitPropertyRow& row = UnitPropertyRowOf(id);
        return row.get ? row.get(*vm, *vm->currentUnit) : kDefaultValue;
    }
    if (id < kGlobalVariableFirst) {
        if (!CurrentPlayerView) return kDefaultValue;
        const ViewPropertyRow& row = ViewPropertyRowOf(id);
        return row.get ? row.get(*vm, *CurrentPlayerView) : kDefaultValue;
    }
    if (id < kStatisticsVariableFirst) {
        const MachineRow& row = GlobalRows()[id - kGlobalVariableFirst];
        return row.get ? row.get(*vm) : kDefaultValue;
    }
    if (id < kVariableIdEnd) {
        if (!Score) return kDefaultValue;
        const MachineRow& row = StatisticsRows()[id - kStatisticsVariableFirst];
        return row.get ? row.get(*vm) : kDefaultValue;
    }
    return kDefaultValue;
}

void SetScriptVariable(ScriptVM* vm, uint16_t id, float value) {
    if (!vm) return;
    if (id < kFortVariableFirst) {
        if (id < vm->variableCount) vm->variables[id] = value;
        return;
    }
    if (id < kObjectVariableFirst) {
        // A remote fortress's properties are never written by a script.
        Fort* fort = vm->currentFort;
        if (!fort || !fort->authoritative) return;
        const FortPropertyRow& row = FortPropertyRowOf(id);
        if (row.set) row.set(*vm, *fort, value);
        return;
    }
    if (id < kUnitVariableFirst) {
        const ObjectPropertyRow& row = ObjectPropertyRowOf(id);
        if (vm->currentObject && row.set) row.set(*vm, *vm->currentObject, value);
        return;
    }
    if (id < kViewVariableFirst) {
        const UnitPropertyRow& row = UnitPropertyRowOf(id);
        if (vm->currentUnit && row.set) row.set(*vm, *vm->currentUnit, value);
        return;
    }
    if (id < kGlobalVariableFirst) {
        const ViewPropertyRow& row = ViewPropertyRowOf(id);
        if (CurrentPlayerView && row.set) row.set(*vm, *CurrentPlayerView, value);
        return;
    }
    if (id < kStatisticsVariableFirst) {
        const MachineRow& row = GlobalRows()[id - kGlobalVariableFirst];
        if (row.set) row.set(*vm, value);
        return;
    }
    if (id < kVariableIdEnd) {
        if (!Score) return;
        const MachineRow& row = StatisticsRows()[id - kStatisticsVariableFirst];
        if (row.set) row.set(*vm, value);
    }
}

}  // namespace velmora
