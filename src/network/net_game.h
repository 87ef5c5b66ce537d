// The network game object of a multiplayer game; null in single player.
// The calls the frame makes are harmless on a null game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/camera_focus.h"
#include "network/chat_input.h"

namespace velmora {

class NetGame;
using PlayerLeftRoutine = int (*)(uint32_t ownerRow);
using ConnectionLostRoutine = int (*)();

// The network game; null in single player.
extern NetGame* TheNetGame;


// Creates an empty network game object (no session until Start).
NetGame* CreateNetGame();
// Installs the two callbacks of a starting game, or removes them (nulls):
// the id of a player who left, and the session being over.
void NetGameSetGameParams(NetGame* game, PlayerLeftRoutine onPlayerLeft, ConnectionLostRoutine onConnectionLost);
// Closes the session (waiting up to 8 s for unanswered reliable messages
// when asked) and deletes the object; clears the pointer.
void CloseNetGame(NetGame** game, int waitForResends = 1);
// Pumps the network game's session (TheNetGame), once per tick.
void PumpNetwork();

// The player's name: "My name" from the registry, else the login name,
// else "Player"; at most size - 1 characters.
void LoadPlayerName(char* buffer, size_t size);
void SavePlayerName(const char* name);

// Appends a formatted line to the console (when it exists), bounded.
void ConsolePrint(NetGame* game, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The console flow of a network game started directly (no set-up screen):
// the host picks world and day, everyone waits for the start. 1 with world
// and day handed back, 0 when cancelled (the host then tells everyone).
int LobbyWaitForPlayers(NetGame* game, int32_t* world, int32_t* day);

// Brings the network services up for a game started without the front end.
int StartNetworkServices(NetGame** game, uint32_t mainWindow, bool hostingAllowed);
struct Fort;
// Restarts a fortress's network update timers at the given game time.
void RestartFortTimers(Fort* fort, uint32_t time);
// This machine's game slot as the network player table has it (-1 while
// the local row or its slot is not known).
int32_t NetGameLocalSlot(NetGame* game);
// Whether the game has an open session (its first field).
bool NetGameHasSession(const NetGame* game);
// Receives and dispatches the session's pending messages; once per tick.
void NetPump(NetGame* game);
// The result of the network start step of the frame: non-zero while the
// start-of-battle ready check holds the game.
extern int32_t NetHoldFlag;
// A network id shifted right by this gives the owning player's row.
extern uint32_t NetOwnerShift;
// At game start (1) replays, at teardown (0) drops the pending messages
// the fortress registry holds.
void FlushPendingNetMessages(NetGame* game, int replay);
// At the end of a game, once its fortresses and objects are torn down:
// their senders, ids and object states go with them, and the next game of
// the session begins again with its start-of-battle ready check.
void ForgetNetGameObjects(NetGame* game);

// Tells the players in the mask (two bits of level per slot) where this
// player's eye is (message 14, the ground-plane x and z). The messages are
// counted and the last one is kept.
void SendCameraFocus(NetGame* game, uint32_t mask, const float eye[3]);
struct SentCameraFocus {
    int32_t count = 0;
    uint32_t mask = 0;
    float eye[3] = {};
};
extern SentCameraFocus LastCameraFocus;

}  // namespace velmora
