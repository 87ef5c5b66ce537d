#include "game/game_choices.h"

namespace velmora {

// The choices of the game being started: globals read by the world loader,
// the scripts, the display set-up and the saved games. Kept apart from the
// session so that their readers do not bring the whole session with them.
int32_t CurrentWorld = 0;
int32_t MissionScriptNumber = 0;
int32_t WorldFogMode = 2;
int32_t GameParameterWord = 0;

// What the session's start leaves for the whole game.
CursorSet* GameCursorSet = nullptr;
int32_t CursorClipRect[4] = {0, 0, 0, 0};

}  // namespace velmora
