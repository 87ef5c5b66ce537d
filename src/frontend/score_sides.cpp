#include "frontend/score_sides.h"

namespace velmora {

ScoreSideGoals ScoreSides[kScoreSideCount];

const char* ScoreSideName(int side) {
    if (side < 0 || side >= kScoreSideCount) return "";
    const ScoreSideGoals& s = ScoreSides[side];
    return s.singlePlayer ? s.playerName : s.teamName;
}

}  // namespace velmora
