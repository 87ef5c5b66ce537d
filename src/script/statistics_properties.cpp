// The statistics rows of the script variables (ids 0x103-0x130): fields of
// the machine's player record (P) and team record (T), the team
// comparisons, the network game and its script messages, the message mask,
// the spawn value and the machine's player and team indexes. A player or
// team index outside the four records is no target: its rows read 0.0 and
// ignore writes.
#include <array>

#include "frontend/front_end_state.h"
#include "gameui/game_screen_gui.h"
#include "network/net_game.h"
#include "network/script_messages.h"
#include "script/property_rows.h"
#include "script/script_neighbours.h"
#include "script/script_variables.h"
#include "script/script_vm.h"

namespace velmora {

namespace {

using StatisticsRow = MachinePropertyRow;
using StatisticsTable = std::array<StatisticsRow, kVariableIdEnd - kStatisticsVariableFirst>;

// Team record fields the goal setters copy into, goal 1..3.
constexpr int kTeamGoalField = 16;

bool ValidIndex(int32_t i) { return i >= 0 && i < kScorePlayerCount; }

// A field of P read and set through the numbered setter (stored and sent).
template <int Field>
constexpr StatisticsRow PlayerSetter() {
    return {[](ScriptVM& vm) { return float(ScoreScreen::PlayerStat(Score, vm.playerIndex, Field)); },
            [](ScriptVM& vm, float v) { ScoreScreen::SetPlayerStat(Score, vm.playerIndex, Field, TruncToInt(v)); }};
}
// A field of P stored directly, not sent.
template <int Field>
constexpr StatisticsRow PlayerField() {
    return {PlayerSetter<Field>().get,
            [](ScriptVM& vm, float v) { ScoreScreen::StorePlayerStat(Score, vm.playerIndex, Field, TruncToInt(v)); }};
}
// The gathered resources: a network game keeps its own count.
template <int Field>
constexpr StatisticsRow GatheredField() {
    return {PlayerSetter<Field>().get, [](ScriptVM& vm, float v) {
                if (!TheNetGame) ScoreScreen::SetPlayerStat(Score, vm.playerIndex, Field, TruncToInt(v));
            }};
}
// Mission goal N (0..2): the notice first, then the player's field and the
// team's copy.
template <int Goal>
constexpr StatisticsRow GoalField() {
    return {PlayerSetter<kFieldGoal1 + Goal>().get, [](ScriptVM& vm, float v) {
                if (!ValidIndex(vm.playerIndex)) return;
                if (TheGameScreenGui) TheGameScreenGui->RaiseGoalNotice();
                const int32_t value = TruncToInt(v);
                ScoreScreen::SetPlayerStat(Score, vm.playerIndex, kFieldGoal1 + Goal, value);
                if (vm.teamIndex != -1) ScoreScreen::SetTeamStat(Score, vm.teamIndex, kTeamGoalField + Goal, value);
            }};
}
// Byte N after P's team byte (N = 0 is the team byte).
template <int N>
constexpr StatisticsRow PlayerByte() {
    return {[](ScriptVM& vm) {
                return ValidIndex(vm.playerIndex) ? FromI8(Score->records[vm.playerIndex][kScoreTeamOffset + N]) : 0.0f;
            },
            [](ScriptVM& vm, float v) {
                if (ValidIndex(vm.playerIndex)) Score->records[vm.playerIndex][kScoreTeamOffset + N] = LowByteOf(v);
            }};
}
template <int Field>
constexpr StatisticsRow TeamSetter() {
    return {[](ScriptVM& vm) { return float(ScoreScreen::TeamStat(Score, vm.teamIndex, Field)); },
            [](ScriptVM& vm, float v) {
                if (vm.teamIndex != -1) ScoreScreen::SetTeamStat(Score, vm.teamIndex, Field, TruncToInt(v));
            }};
}
template <int Field>
constexpr StatisticsRow TeamField() {
    return {TeamSetter<Field>().get,
            [](ScriptVM& vm, float v) { ScoreScreen::StoreTeamStat(Score, vm.teamIndex, Field, TruncToInt(v)); }};
}

// The team byte comparisons of the team rows.
template <bool Same, bool Mask>
float TeamRow(ScriptVM& vm) {
    int count = 0, mask = 0;
    for (int p = 0; p < kScorePlayerCount; ++p) {
        const bool same = ScoreTeamByte(Score, p) == vm.teamIndex;
        if (same) ++count;
        if (p > 0 && same == Same) mask |= 1 << p;
    }
    return Mask ? float(mask) : float(count);
}

StatisticsTable BuildStatisticsTable() {
    StatisticsTable t{};
    auto row = [&t](uint16_t id) -> StatisticsRow& { return t[id - kStatisticsVariableFirst]; };
    row(0x103) = PlayerSetter<kFieldUnitsKilled>();
    row(0x104) = PlayerSetter<kFieldUnitValueKilled>();
    row(0x105) = PlayerSetter<kFieldFortsKilled>();
    row(0x106) = PlayerSetter<kFieldCommandValueKilled>();
    row(0x107) = PlayerSetter<kFieldUnitsLost>();
    row(0x108) = PlayerSetter<kFieldUnitValueLost>();
    row(0x109) = PlayerSetter<kFieldFortsLost>();
    row(0x10a) = PlayerSetter<kFieldCommandValueLost>();
    row(0x10b) = PlayerField<kFieldAccuracy>();
    row(0x10c) = PlayerSetter<kFieldShots>();
    row(0x10d) = PlayerSetter<kFieldHits>();
    row(0x10e) = GatheredField<kFieldOre>();
    row(0x10f) = GatheredField<kFieldCrystal>();
    row(0x110) = GatheredField<kFieldRock>();
    row(kMissionGoal1Variable) = GoalField<0>();
    row(kMissionGoal1Variable + 1) = GoalField<1>();
    row(kMissionGoal1Variable + 2) = GoalField<2>();
    row(0x114) = PlayerField<kFieldScore>();
    row(kMissionTimeTakenVariable) = PlayerSetter<kFieldMissionTime>();
    row(0x116) = PlayerField<kFieldTimeLimit>();
    // The outcome of the game, decided by the mission's script.
    row(kMissionWonVariable) = PlayerSetter<kFieldWon>();
    row(0x118) = PlayerByte<0>();
    row(0x119) = PlayerByte<1>();
    row(0x11a) = PlayerByte<2>();
    row(0x11b) = PlayerByte<3>();
    row(0x11c) = PlayerByte<4>();
    row(0x11d) = PlayerByte<5>();
    row(0x11e) = PlayerByte<6>();
    row(0x11f) = PlayerByte<7>();
    row(0x120) = TeamSetter<0>();
    row(0x121) = TeamSetter<1>();
    row(0x122) = TeamSetter<2>();
    row(0x123) = TeamSetter<3>();
    row(0x124) = TeamField<14>();
    row(0x125) = TeamField<15>();
    row(0x126) = {[](ScriptVM& vm) { return TeamRow<true, false>(vm) > 0.0f ? 1.0f : 0.0f; }, nullptr};
    row(0x127) = {TeamRow<true, true>, nullptr};
    row(0x128) = {TeamRow<false, true>, nullptr};
    row(0x129) = {TeamRow<true, false>, nullptr};
    row(0x12a) = {[](ScriptVM&) { return TheNetGame ? 1.0f : 0.0f; }, nullptr};
    row(0x12b) = {[](ScriptVM&) {
                      ScriptMessageQueue* handler = TheNetGame ? FindScriptMessageHandler(TheNetGame) : nullptr;
                      return handler ? float(ScriptMessageCount(handler)) : 0.0f;
                  },
                  nullptr};
    row(0x12c) = {[](ScriptVM&) { return FromI8(ScriptMessageMask); },
                  [](ScriptVM&, float v) { ScriptMessageMask = LowByteOf(v); }};
    row(0x12d) = {[](ScriptVM&) { return FortSpawnValue; }, [](ScriptVM&, float v) { FortSpawnValue = v; }};
    row(0x12e) = {[](ScriptVM& vm) { return float(vm.playerIndex); },
                  [](ScriptVM& vm, float v) { vm.playerIndex = TruncToInt(v); }};
    row(0x12f) = {[](ScriptVM&) { return FromI8(Score->localPlayer); }, nullptr};
    row(0x130) = {[](ScriptVM& vm) { return float(vm.teamIndex); },
                  [](ScriptVM& vm, float v) { vm.teamIndex = TruncToInt(v); }};
    return t;
}

}  // namespace

const MachinePropertyRow& StatisticsPropertyRowOf(uint16_t id) {
    static const StatisticsTable table = BuildStatisticsTable();
    return table[id - kStatisticsVariableFirst];
}

}  // namespace velmora
