// The mission time of the score: a mission script notes the game time when
// its game starts and, before it ends, books the time since then in the
// player's statistics (the score screen's "MissionTime" row shows only
// what a script booked).
#pragma once

namespace velmora::test {
class ScriptAssembler;
}

namespace velmora::demo {

// Two of the mission script's own variables, kept for the start time and
// the time worked out at the end.
inline constexpr int kMissionStartVariable = 8, kMissionTimeVariable = 9;

// At the game's start.
void NoteMissionStart(test::ScriptAssembler& a);
// Before the script's end.
void BookMissionTime(test::ScriptAssembler& a);

}  // namespace velmora::demo
