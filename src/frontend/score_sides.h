// What the in-game goals page reads of the statistics' four sides in a
// network game: whether a side has goals or a numeric target, its
// progress, and the name to show for it.
//
// Nothing in the program fills them yet: the goals page reads every side
// as one without goals.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kScoreSideCount = 4;

struct ScoreSideGoals {
    int32_t goalCount = 0;     // 0-3
    int32_t hasTarget = 0;     // a numeric target is set
    int32_t target = 0;
    int32_t progress = 0;
    int32_t singlePlayer = 0;  // the side is one player
    char playerName[32] = {};  // that player's name
    char teamName[32] = {};    // ScoreScreen::TeamName of the side
};

extern ScoreSideGoals ScoreSides[kScoreSideCount];

// The player's name for a single-player side, else the team name.
const char* ScoreSideName(int side);

}  // namespace velmora
