// The goals of the demo set's missions, as their scripts keep them: the
// three goals every mission of the set has (their words on the goals page,
// the goal count on the player's team), the fortresses still flying on each
// side, and the goals scored by what happened when the mission ends.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::test {
class ScriptAssembler;
}

namespace velmora::demo {

// The goals' words, as the mission map, the set-up's briefing and the
// goals page show them, in the order of the goal fields.
inline constexpr const char* kMissionGoalTexts[3] = {"DESTROY EVERY ENEMY FORTRESS", "KEEP YOUR FORTRESS",
                                                     "WIN BEFORE TIME RUNS OUT"};

// Two of the mission script's own variables: the fortresses of the
// player's team and the others' still in the game.
inline constexpr uint16_t kOwnFortCount = 0, kOtherFortCount = 1;
// The player's team, as the statistics have it (the set-up's choice).
inline constexpr uint16_t kPlayersTeam = 14;
// Three more: the goal's target (the most enemy fortresses seen in the
// game at once), its progress (how many of them are down) and the two as
// last shown (target x 16 + progress; -1 before the first showing), and
// the same as it is now.
inline constexpr uint16_t kEnemyFortTarget = 10, kEnemyFortsDown = 11, kGoalProgressShown = 12,
                          kGoalProgressNow = 13;
// The most enemy fortresses whose progress the goal's words count out
// (a network game's three other players); a larger target keeps the
// goal's plain words.
inline constexpr int kMostCountedEnemyForts = 3;

// At the game's start: the player's team has the three goals, worded for
// the goals page; the fortress is kept so far.
void GiveMissionGoals(test::ScriptAssembler& a);
// Notes the player's team (the team byte of this machine's player's
// statistics record) in kPlayersTeam.
void NotePlayersTeam(test::ScriptAssembler& a);
// Counts the fortresses still in the game into kOwnFortCount and
// kOtherFortCount; the player's team is kPlayersTeam, or in a network
// game (`network`) this machine's slot. `label` names the loop's labels.
void CountFortresses(test::ScriptAssembler& a, bool network, const char* label);
// After each count: the first goal's target and progress, kept in the
// script's own variables and shown in the goal's words on the goals page
// ("... 1 OF 2 DOWN"); when either changed, the goal is written again (not
// yet done) so that the page is drawn anew. The team record is left to
// the game: its unit kills and the set-up's objective target are what a
// network game's goals page shows for every side.
void KeepGoalProgress(test::ScriptAssembler& a, const char* label);
// At the end: the goals scored from the counts (every enemy fortress
// down; the player's own still flying; both before the time ran out,
// that is: the game won), and the mission won with them.
void ScoreMissionGoals(test::ScriptAssembler& a, const char* label);

}  // namespace velmora::demo
