// The briefing box of a game against computer players: the selected
// mission's briefing text, word-wrapped into the box and scrolled by whole
// lines within the text's height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display/surface.h"

namespace velmora {

class SetupScreen;

inline constexpr DisplayRect kSetupBriefingBox{364, 260, 600, 340};

// The selected mission's briefing: entry (goal count + 4) of the mission's
// text list on the mission texts' page; null when the list is empty or the
// mission or its text is unknown.
const char* SetupBriefingText(const SetupScreen& screen);
// The text wrapped to the box's width in the set-up's font.
std::vector<std::string> SetupBriefingLines(const SetupScreen& screen);
// How many lines the box shows at once.
int32_t SetupBriefingVisibleLines();
// The first shown line moved by `step` lines, kept within the text.
void ScrollSetupBriefing(SetupScreen* screen, int32_t step);
// Fills the box and draws the shown lines.
void DrawSetupBriefing(const SetupScreen& screen, Surface* target);

}  // namespace velmora
