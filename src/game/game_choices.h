// The choices a game session is started with and what the start leaves for
// the whole game: the world, the mission script, the fog mode, the display's
// colour masks, the cursor set and the art blocks.
#pragma once

#include <cstdint>

#include "game/game_clock.h"
#include "game/mission_table.h"
#include "game/simulation_frame.h"
// The bit counts of the display's red, green and blue masks (RedBits,
// GreenBits, BlueBits) are the 2D layer's display description.
#include "gui/surface/gui_display.h"

namespace velmora {

class CursorSet;

extern int32_t CurrentWorld;          // 0..13
extern int32_t MissionScriptNumber;
extern int32_t WorldFogMode;          // 1 or 2
// A game parameter kept with CurrentMission in saved games.
extern int32_t GameParameterWord;

// The game's cursor set (null outside a game).
extern CursorSet* GameCursorSet;
// The cursor's clip rectangle {left, top, right, bottom}.
extern int32_t CursorClipRect[4];
// The name of the custom fortress folder emptied after every game.
inline constexpr const char* kCustomFortFolder = "CFD";

// The art-block slots the game opens.
enum GameArtBlock : int {
    kArtFontA = 0,
    kArtFontB = 1,
    kArtGrid = 3,
    kArtMart = 4,
    kArtCart = 5,
    kArtMap = 6,
    kArtBuilder1 = 14,
    kArtBuilder2 = 15,
};

}  // namespace velmora
