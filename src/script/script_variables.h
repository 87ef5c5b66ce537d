// Script variables: every value a script reads or writes is an f32 named
// by a 16-bit id. Ids below 0x40 are the machine's own variables; the
// higher ranges reach the current Fort, object, unit, player view, the
// game's globals and the statistics. Each range has its own table of rows
// indexed from the range's first id; an id without a row, or whose target
// is missing, reads 0.0 and ignores writes.
#pragma once

#include <cstdint>

namespace velmora {

class ScriptVM;

// The first id of each range.
inline constexpr uint16_t kFortVariableFirst = 0x40;
inline constexpr uint16_t kObjectVariableFirst = 0xbb;
inline constexpr uint16_t kUnitVariableFirst = 0xc9;
inline constexpr uint16_t kViewVariableFirst = 0xdd;
inline constexpr uint16_t kGlobalVariableFirst = 0xe0;
inline constexpr uint16_t kStatisticsVariableFirst = 0x103;
inline constexpr uint16_t kVariableIdEnd = 0x131;  // ids from here have no target

// The statistics a mission's script reports its game's result through,
// each a field of the machine's player record (ScoreScreen, set and sent
// to the other players): goals 1..3 achieved (kFieldGoal1..3), the time
// the mission took (kFieldMissionTime) and the outcome, non-zero when the
// player won (kFieldWon). The program does not judge a game: what the
// script stores here is what the score screen shows and the career goes
// on from.
inline constexpr uint16_t kMissionGoal1Variable = 0x111;  // goals 2, 3 follow
inline constexpr uint16_t kMissionTimeTakenVariable = 0x115;
inline constexpr uint16_t kMissionWonVariable = 0x117;
// What the player's fortress caught so far (kFieldOre; crystal and rock
// follow): a script reads its gathering goals here, never a rise of the
// stocks, which refunds and salvage make too.
inline constexpr uint16_t kGatheredOreVariable = 0x10e;

float GetScriptVariable(ScriptVM* vm, uint16_t id);
void SetScriptVariable(ScriptVM* vm, uint16_t id, float value);

// The fortress spawn value (id 0x12d) and the script-message destination
// mask (id 0x12c): globals of the game.
extern float FortSpawnValue;
extern uint8_t ScriptMessageMask;
// The fog distances scripts set (ids 0xf0, 0xf1); negative: the mode's own.
extern float ScriptFogStart;
extern float ScriptFogEnd;

}  // namespace velmora
