// The network game object of a multiplayer game; null in single player.
//
// First version: no session can be opened yet, so the object never exists;
// the calls the frame makes are harmless on a null game.
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;
using PlayerLeftRoutine = int (*)(uint32_t playerId);
using ConnectionLostRoutine = int (*)();

// The network game; null in single player.
extern NetGame* TheNetGame;

// The in-game chat line (null when absent).
class ChatInput {
public:
    uint8_t typing = 0;
};
extern ChatInput* TheChatInput;

// Creates a network game object without a session (least version).
NetGame* CreateNetGame();
// Installs the two callbacks of a starting game, or removes them (nulls).
void NetGameSetGameParams(NetGame* game, PlayerLeftRoutine onPlayerLeft, ConnectionLostRoutine onConnectionLost);
// Closes the session and deletes the object; clears the pointer.
void CloseNetGame(NetGame** game);
struct Fort;
// Restarts a fortress's network update timers at the given game time.
void RestartFortTimers(Fort* fort, uint32_t time);
// Whether the game has an open session (its first field).
bool NetGameHasSession(const NetGame* game);
// Receives and dispatches the session's pending messages; once per tick.
void NetPump(NetGame* game);
// The result of the network start step of the frame: non-zero while the
// start-of-battle ready check holds the game.
extern int32_t NetHoldFlag;
// A network id shifted right by this gives the owning player.
extern uint32_t NetOwnerShift;
// At game start (1) replays, at teardown (0) drops the pending messages.
void FlushPendingNetMessages(NetGame* game, int replay);

// Where the other players look: one entry per player slot, active while
// that player's camera focus is known.
struct CameraFocusSlot {
    uint8_t active = 0;
    float x = 0.0f;
    float z = 0.0f;
};
extern CameraFocusSlot CameraFocusSlots[4];
// Tells the players in the mask (two bits of level per slot) where this
// player's eye is. Least version: the last message is kept for the caller
// to read and the messages are counted.
void SendCameraFocus(NetGame* game, uint32_t mask, const float eye[3]);
struct SentCameraFocus {
    int32_t count = 0;
    uint32_t mask = 0;
    float eye[3] = {};
};
extern SentCameraFocus LastCameraFocus;

}  // namespace velmora
