#include "game/game_session_state.h"

namespace velmora {

// The one session of the program.
GameSessionState TheGameSessionState;

}  // namespace velmora
