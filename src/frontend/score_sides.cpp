/*
 * Gathers one side's goal fields from the score statistics and picks the name to show: the
 * player's own when exactly one player is on the side, else the team's.
 */
#include "frontend/score_sides.h"

#include <algorithm>
#include <cstddef>

#include "frontend/score_screen.h"

namespace velmora {

ScoreSideGoals ScoreSideGoalsOf(const ScoreScreen* score, int side) {
    ScoreSideGoals s;
    if (!score || side < 0 || side >= kScoreSideCount) return s;
    s.goalCount = ScoreScreen::TeamStat(score, side, kScoreSideGoalCountField);
    s.target = ScoreScreen::TeamStat(score, side, kScoreSideTargetField);
    s.hasTarget = s.target >= 0 ? 1 : 0;
    s.progress = ScoreScreen::TeamStat(score, side, kScoreSideProgressField);
    int members = 0, member = -1;
    for (int p = 0; p < kScorePlayerCount; ++p)
        if (score->PlayerTeam(p) == side) ++members, member = p;
    const char* name = members == 1 ? reinterpret_cast<const char*>(score->records[member] + kScorePlayerTextOffset[0])
                                    : ScoreScreen::TeamName(score, side);
    const size_t limit = members == 1 ? size_t(kScorePlayerTextSize[0]) : size_t(kScoreTeamTextSize);
    // The last byte of the zeroed name is left unwritten and ends the text, so at most 31
    // characters are copied, fewer when the source field is shorter.
    for (size_t i = 0; i < std::min(limit, sizeof s.name - 1) && name[i]; ++i) s.name[i] = name[i];
    return s;
}

}  // namespace velmora
