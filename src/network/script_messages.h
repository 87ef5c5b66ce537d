// Script messages between the machines of a network game: five 32-bit
// words a script sends to the players of a mask and the others' scripts
// read from their queue.
#pragma once

#include <cstdint>

#include "network/net_game_links.h"

namespace velmora {

class NetGame;
class NetSession;
class ScriptMessageQueue;

// The network game's handler of script messages, looked up through its
// session's handler table; null without a network game.
ScriptMessageQueue* FindScriptMessageHandler(NetGame* game);

// 1 and the oldest message copied (left queued) when one is waiting, else 0
// with nothing written.
int PeekScriptMessage(ScriptMessageQueue* handler, uint32_t out[5]);
// 1 and the oldest message removed into out, else 0.
int PopScriptMessage(ScriptMessageQueue* handler, uint32_t out[5]);
// Drops every queued message (a new game starts with none).
void ClearScriptMessages(ScriptMessageQueue* handler);
// The number of queued messages.
int ScriptMessageCount(ScriptMessageQueue* handler);
// Sends the five words to the players of the mask (bit n: player slot n).
void SendScriptMessage(NetSession* session, uint32_t playerMask, const uint32_t words[5]);
// The fortress side's variant: to every other player, and with echo also
// into this machine's own queue.
int SendScriptMessageToOthers(NetGame* game, const uint32_t words[5], bool echo);

// A fortress made on this machine is announced to the scripts of every
// machine, its owner's included, as five words the scripts read as numbers
// (each word holds a float's bits, as the scripts' variables do):
//   0  kFortAnnouncedMark, which tells it from the scripts' own messages
//   1  the owner's player slot (0..3), as the scripts' player index
//   2  the fortress's network registration value (a fortress property the
//      scripts read on every copy: the spawn value that made it)
//   3  the fortress's team
//   4  1 for the player's own fortress, 0 for another one the machine runs
// so that a script learns which fortress has come and whose it is.
inline constexpr float kFortAnnouncedMark = -1.0f;
enum FortAnnouncementWord { kAnnouncedMark, kAnnouncedOwnerSlot, kAnnouncedRegistration, kAnnouncedTeam, kAnnouncedPlayersOwn };
// Sends the announcement to the others and into this machine's queue; the
// send's result (0 without a session).
int AnnounceFortToScripts(NetGame* game, int32_t ownerSlot, float registrationValue, uint32_t team, bool playersOwn);

}  // namespace velmora
