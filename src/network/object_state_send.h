// The sending side shared by the fortress, moving-object and unit updates:
// whether state may be sent now, the destination of an update, and the
// send of message 8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/object_state_message.h"
#include "network/player_mask.h"

namespace velmora {

class NetSession;
struct NetUpdateTimer;

// The running game's session when state updates may be sent (a network
// game with a session, not held); else null.
NetSession* StateUpdateSession();
// The timer's step at `now` and the tiered destination from (x, z),
// without this machine's row; 0 when not due or nobody is addressed.
PlayerMask DueStateDestination(NetSession* session, NetUpdateTimer* timer, uint32_t now, bool forceFull, float x,
                               float z, bool* full = nullptr);
// The destination a full update would have now (no timer step).
PlayerMask FullStateDestination(NetSession* session, int32_t timerKind, float x, float z);
// Sends message 8; 1 on success.
int SendObjectState(NetSession* session, PlayerMask mask, const ObjectStateHeader& header, const uint8_t* data);

}  // namespace velmora
