// What the in-game goals page reads of the statistics' four sides: whether
// a side has goals or a numeric target, its progress, and the name to show
// for it. It is read from the score screen's team records, which the
// set-up, the mission scripts and the network's statistics messages keep.
#pragma once

#include <cstdint>

namespace velmora {

struct ScoreScreen;

inline constexpr int kScoreSideCount = 4;
// Team fields read as the side's: its progress, its numeric target (-1:
// none, the team has no person or computer) and its goal count.
inline constexpr int kScoreSideProgressField = 0;
inline constexpr int kScoreSideTargetField = 14;
inline constexpr int kScoreSideGoalCountField = 15;

struct ScoreSideGoals {
    int32_t goalCount = 0;
    int32_t hasTarget = 0;
    int32_t target = 0;
    int32_t progress = 0;
    // The player's name when one player makes up the side, else
    // ScoreScreen::TeamName of the side ("" without statistics); cut to
    // the record's field, so an unterminated name read from a peer stops.
    char name[32] = {};
};

// Side `side` (0..3) of the statistics; a side outside them, or no
// statistics, has no goals and no target.
ScoreSideGoals ScoreSideGoalsOf(const ScoreScreen* score, int side);

}  // namespace velmora
