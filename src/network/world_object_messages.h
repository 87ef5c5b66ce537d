// The messages of objects of the world that the owner of the world runs:
// a health controller's state (64) and a jump gate's state (69). A copy
// finds the object by its NetId among the objects of its kind.
#pragma once

#include <cstdint>

#include "network/net_message_handler.h"

namespace velmora {

NetMessageHandler* MakeHealthStateHandler();
NetMessageHandler* MakeGateStateHandler();

class NetGame;
struct HealthStateMessage;
// The senders the objects' code reaches through fort_net.h.
int SendHealthStateMessage(NetGame* game, const HealthStateMessage& message);
int SendGateStateMessage(NetGame* game, uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state);

}  // namespace velmora
