/*
 * Turns a 16-bit variable id into a read or write of live game state. GetScriptVariable and
 * SetScriptVariable find the range by comparing the id with the range starts in rising order,
 * subtract the range's first id and call the getter or setter in that row. The three tables are
 * built once, on first use, and a row left empty has null pointers, which read as 0.0 and ignore
 * writes. Fort rows work on the machine's current Fort; the others take the machine and reach
 * globals such as MissionMachine, Score and TheGameClock. Values cross as floats, so integer and
 * byte fields are converted both ways.
 */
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
#include "script/script_neighbours.h"
#include "script/script_vm.h"

namespace velmora {

float FortSpawnValue = 0.0f;
uint8_t ScriptMessageMask = 0;

namespace {

// The shared default of every read without a target or row.
constexpr float kDefaultValue = 0.0f;

// Script bytes are signed on reading: a stored 200 (0xc8) comes back as -56.
float FromI8(uint8_t b) { return float(int8_t(b)); }
// Truncates first, then keeps the low eight bits: 200.7 stores 0xc8, -1 stores 0xff and 257 wraps
// to 1.
uint8_t LowByte(float v) { return uint8_t(TruncToInt(v)); }

// ---------------------------------------------------------------- Fort rows
struct FortRow {
    float (*get)(ScriptVM&, Fort&) = nullptr;
    void (*set)(ScriptVM&, Fort&, float) = nullptr;  // null: read-only
};

template <float FortAiSteering::*F>
constexpr FortRow AiF32() {
    // The field is a template argument, not a capture, because only a lambda without captures
    // converts to the plain function pointer a row holds.
    return {[](ScriptVM&, Fort& f) { return f.ai.*F; }, [](ScriptVM&, Fort& f, float v) { f.ai.*F = v; }};
}
template <typename T, T FortAiSteering::*F>
constexpr FortRow AiInt() {
    // Writes drop the fraction towards zero, so 2.9 stores 2. With an unsigned T, -1 is stored as
    // 0xffffffff and reads back as about 4.29 billion, not as -1.
    return {[](ScriptVM&, Fort& f) { return float(f.ai.*F); },
            [](ScriptVM&, Fort& f, float v) { f.ai.*F = T(TruncToInt(v)); }};
}
// A bit of the requested flags, read back from the effective flags.
template <uint32_t Bit>
constexpr FortRow EffectiveFlag() {
    // Reads and writes use different words: the write changes the request and lets UpdateFlags
    // work out the effective flags, and the read shows that result. A bit just written therefore
    // reads back as UpdateFlags left it.
    return {[](ScriptVM&, Fort& f) { return (f.effectiveFlags & Bit) ? 1.0f : kDefaultValue; },
            [](ScriptVM&, Fort& f, float v) {
                if (v != 0.0f) f.requestedFlags |= Bit;
                else f.requestedFlags &= ~Bit;
                f.UpdateFlags();
            }};
}
template <uint32_t Bit>
constexpr FortRow RequestedFlag() {
    return {[](ScriptVM&, Fort& f) { return (f.requestedFlags & Bit) ? 1.0f : kDefaultValue; },
            EffectiveFlag<Bit>().set};
}
template <int N>
constexpr FortRow AiMachineVariable() {
    // Reaches the AI machine of the Fort, which need not be the machine running the script. The
    // count is checked because N is fixed at compile time while the number of variables is set per
    // machine.
    return {[](ScriptVM&, Fort& f) {
                ScriptVM* ai = f.scriptMachine;
                return ai && N < ai->variableCount ? ai->variables[N] : kDefaultValue;
            },
            [](ScriptVM&, Fort& f, float v) {
                ScriptVM* ai = f.scriptMachine;
                if (ai && N < ai->variableCount) ai->variables[N] = v;
            }};
}
template <int N>
constexpr FortRow AiMachinePanelByte() {
    return {[](ScriptVM&, Fort& f) {
                return f.scriptMachine ? FromI8(f.scriptMachine->panelStateBytes[N]) : kDefaultValue;
            },
            [](ScriptVM&, Fort& f, float v) {
                if (f.scriptMachine) f.scriptMachine->panelStateBytes[N] = LowByte(v);
            }};
}

using FortTable = std::array<FortRow, kObjectVariableFirst - kFortVariableFirst>;

FortTable BuildFortTable() {
    FortTable t{};
    // Ids become indexes by subtracting the range's first id, so 0x4c is row 12 of 123. A new row
    // needs an id from 0x40 to 0xba, since the array access itself is unchecked.
    auto row = [&t](uint16_t id) -> FortRow& { return t[id - kFortVariableFirst]; };
    using A = FortAiSteering;
    row(0x40) = AiF32<&A::standoffDistance>();
    row(0x41) = AiF32<&A::nearLimit>();
    row(0x42) = AiF32<&A::farLimit>();
    row(0x43) = AiF32<&A::headingOffset>();
    row(0x44) = AiF32<&A::headingTolerance>();
    row(0x45) = AiF32<&A::flankAngle>();
    row(0x46) = AiF32<&A::flankTolerance>();
    row(0x47) = AiF32<&A::turnGain>();
    row(0x48) = AiF32<&A::thrustGain>();
    row(0x49) = AiF32<&A::thrustHeadingTolerance>();
    row(0x4a) = AiInt<int32_t, &A::period>();
    row(0x4b) = AiInt<uint32_t, &A::arrivalFlag>();
    // Thrust is set either as a direct command or as a desired speed, and the later write decides:
    // this row clears thrustEnable and 0x4e sets it. Row 0x4d writes the flag alone, so a script
    // that needs its own value there must write it last.
    row(0x4c) = {AiInt<int32_t, &A::thrustCommand>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.thrustCommand = TruncToInt(v);
                     f.ai.thrustEnable = 0;
                 }};
    row(0x4d) = AiInt<uint32_t, &A::thrustEnable>();
    row(0x4e) = {AiF32<&A::desiredSpeed>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.desiredSpeed = v;
                     f.ai.thrustEnable = 1;
                 }};
    // The same pairing for turning: a direct command clears turnEnable, a desired heading (0x51)
    // sets it.
    row(0x4f) = {AiInt<int32_t, &A::turnCommand>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.turnCommand = TruncToInt(v);
                     f.ai.turnEnable = 0;
                 }};
    row(0x50) = AiInt<uint32_t, &A::turnEnable>();
    row(0x51) = {AiF32<&A::desiredHeading>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.desiredHeading = v;
                     f.ai.turnEnable = 1;
                 }};
    // The waypoint coordinates also drop the planned route.
    row(0x54) = {[](ScriptVM&, Fort& f) { return f.ai.waypoint[0]; },
                 [](ScriptVM&, Fort& f, float v) { f.ai.waypoint[0] = v; f.ai.ResetRoute(); }};
    row(0x55) = {[](ScriptVM&, Fort& f) { return f.ai.waypoint[1]; },
                 [](ScriptVM&, Fort& f, float v) { f.ai.waypoint[1] = v; f.ai.ResetRoute(); }};
    row(0x56) = {[](ScriptVM&, Fort& f) { return f.ai.waypoint[2]; },
                 [](ScriptVM&, Fort& f, float v) { f.ai.waypoint[2] = v; f.ai.ResetRoute(); }};
    row(0x57) = AiF32<&A::waypointFacing>();
    row(0x70) = {[](ScriptVM&, Fort& f) { return float(int32_t(f.team)); },
                 [](ScriptVM&, Fort& f, float v) { f.team = uint32_t(TruncToInt(v)); }};
    row(0x74) = AiInt<uint32_t, &A::routeDistanceFlag>();
    // Writing an entry asks the Fort's AI machine to start there; the jump happens in that
    // machine's own run. Writing the current entry again restarts it. Unlike Restart, this leaves
    // wakeTick and fault alone, so a wait in progress runs out first.
    row(0x80) = {[](ScriptVM&, Fort& f) { return f.scriptMachine ? float(f.scriptMachine->entryIndex) : kDefaultValue; },
                 [](ScriptVM&, Fort& f, float v) {
                     if (!f.scriptMachine) return;
                     f.scriptMachine->startPending = 1;
                     f.scriptMachine->entryIndex = uint32_t(TruncToInt(v));
                 }};
    // The bits cannot be worked out from the ids: 0x96 is bit 0x1, and the bits 0x1000, 0x100000
    // and 0x1000000 are passed over without a row.
    row(0x92) = EffectiveFlag<0x100>();
    row(0x93) = EffectiveFlag<0x200>();
    row(0x94) = EffectiveFlag<0x400>();
    row(0x95) = EffectiveFlag<0x800>();
    row(0x96) = EffectiveFlag<0x1>();
    row(0x98) = EffectiveFlag<0x2000>();
    row(0x99) = EffectiveFlag<0x4000>();
    row(0x9a) = EffectiveFlag<0x8000>();
    row(0x9b) = EffectiveFlag<0x10000>();
    row(0x9c) = EffectiveFlag<0x20000>();
    row(0x9d) = EffectiveFlag<0x40000>();
    row(0x9e) = EffectiveFlag<0x80000>();
    row(0x9f) = EffectiveFlag<0x200000>();
    row(0xa0) = EffectiveFlag<0x400000>();
    row(0xa1) = EffectiveFlag<0x800000>();
    row(0xa2) = EffectiveFlag<0x2000000>();
    row(0xa3) = EffectiveFlag<0x4000000>();
    row(0xa4) = EffectiveFlag<0x8000000>();
    row(0xa5) = EffectiveFlag<0x10000000>();
    row(0xa6) = EffectiveFlag<0x20000000>();
    row(0xa7) = RequestedFlag<0x2>();
    row(0xa8) = RequestedFlag<0x4>();
    row(0xa9) = EffectiveFlag<0x80000000>();
    // Read-only: SetScriptVariable tests this same flag before any Fort write, so a script cannot
    // change whether it may write.
    row(0xae) = {[](ScriptVM&, Fort& f) { return float(int32_t(f.authoritative)); }, nullptr};
    row(0xb0) = AiMachineVariable<0>();
    row(0xb1) = AiMachineVariable<1>();
    row(0xb2) = AiMachineVariable<2>();
    row(0xb3) = AiMachineVariable<3>();
    row(0xb4) = AiMachinePanelByte<0>();
    row(0xb5) = AiMachinePanelByte<1>();
    row(0xb6) = AiMachinePanelByte<2>();
    row(0xb7) = AiMachinePanelByte<3>();
    row(0xb8) = AiMachinePanelByte<4>();
    return t;
}

const FortTable& FortRows() {
    static const FortTable table = BuildFortTable();
    return table;
}

// -------------------------------------------------------------- Global rows
struct MachineRow {
    float (*get)(ScriptVM&) = nullptr;
    void (*set)(ScriptVM&, float) = nullptr;  // null: read-only
};

template <int N>
constexpr MachineRow MissionVariable() {
    // There is no count check here, unlike in AiMachineVariable: the rows use N up to 7, so the
    // mission machine must have at least eight variables.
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
                 [](ScriptVM& vm, float v) { vm.worldObjectFilter = TruncToInt(v); }};
    row(0xec) = {[](ScriptVM& vm) { return float(int32_t(vm.worldObjectCursor)); },
                 [](ScriptVM& vm, float v) { vm.worldObjectCursor = TruncToInt(v); }};
    row(0xed) = {[](ScriptVM& vm) { return float(vm.weatherKind); },
                 [](ScriptVM& vm, float v) {
                     vm.weatherKind = TruncToInt(v);
                     CreateWeatherEffect(vm.weatherKind);
                 }};
    row(0xee) = {[](ScriptVM& vm) { return vm.weatherDensity; },
                 [](ScriptVM& vm, float v) {
                     // The density is kept in the machine so that it reads back even with no
                     // effect running; a running effect gets the new value at once.
                     vm.weatherDensity = v;
                     if (TheWeatherEffect) TheWeatherEffect->SetDensity(v);
                 }};
    row(0xf2) = MachineByte<&ScriptVM::stateByte>();
    row(0xf3) = FurtherByte<0>();
    row(0xf4) = FurtherByte<1>();
    row(0xf5) = FurtherByte<2>();
    // Reads give the whole low byte, while writes store only 0 or 1 in it and keep the upper bits:
    // writing 5 over 0x1234 gives 0x1201, which reads as 1.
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
    // Scripts can put any number into playerIndex through id 0x12e, so the range is checked at
    // each use rather than when it is written.
    if (vm.playerIndex < 0 || vm.playerIndex >= kScorePlayerCount) return nullptr;
    return &ScoreTeamByte(Score, vm.playerIndex);
}

// The team byte comparisons of the team rows.
template <bool Same, bool Mask>
float TeamRow(ScriptVM& vm) {
    // With team bytes 1, 1, 2, 1 and teamIndex 1, the count is 3, the mask of the same team is 10
    // (bits 1 and 3) and the mask of other teams is 4 (bit 2). Player 0 is counted but never
    // appears in a mask, and the count ignores Same.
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
                      // The queue is looked up only in a network game and may be missing there
                      // too; both cases read as 0.
                      ScriptMessageQueue* handler = TheNetGame ? FindScriptMessageHandler(TheNetGame) : nullptr;
                      return handler ? float(ScriptMessageCount(handler)) : kDefaultValue;
                  },
                  nullptr};
    row(0x12c) = {[](ScriptVM&) { return FromI8(ScriptMessageMask); },
                  [](ScriptVM&, float v) { ScriptMessageMask = LowByte(v); }};
    row(0x12d) = {[](ScriptVM&) { return FortSpawnValue; }, [](ScriptVM&, float v) { FortSpawnValue = v; }};
    row(0x12e) = {[](ScriptVM& vm) { return float(vm.playerIndex); },
                  [](ScriptVM& vm, float v) { vm.playerIndex = TruncToInt(v); }};
    // Score is used without a test here and in the team rows because GetScriptVariable and
    // SetScriptVariable return before reaching this table when it is null.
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
        const FortRow& row = FortRows()[id - kFortVariableFirst];
        return row.get ? row.get(*vm, *vm->currentFort) : kDefaultValue;
    }
    // Object, unit and view properties come with their rows; until then
    // every id of those ranges reads the default.
    if (id < kGlobalVariableFirst) return kDefaultValue;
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

// Mirrors GetScriptVariable range by range. A write that finds no target is dropped without a
// fault, so a script can notice it only by reading the value back.
void SetScriptVariable(ScriptVM* vm, uint16_t id, float value) {
    if (!vm) return;
    if (id < kFortVariableFirst) {
        if (id < vm->variableCount) vm->variables[id] = value;
        return;
    }
    if (id < kObjectVariableFirst) {
        // A remote fortress's properties are never written by a script.
        Fort* fort = vm->currentFort;
        // Reads have no such test, so a script can look at a remote fortress but not change it
        // through this range.
        if (!fort || !fort->authoritative) return;
        const FortRow& row = FortRows()[id - kFortVariableFirst];
        if (row.set) row.set(*vm, *fort, value);
        return;
    }
    if (id < kGlobalVariableFirst) return;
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
