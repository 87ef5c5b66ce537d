// The messages of objects of the world that the owner of the world runs:
// a health controller's state (64) and a jump gate's state (69), a world
// structure's state (67); and what a copy hands to the owner: a hit on a
// health-controlled object (65, and its second form 66) or on a structure
// (68). Each finds the object by its NetId among the objects of its kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/message_index.h"
#include "network/net_message_handler.h"

namespace velmora {

// A health controller's state: u32 id, u32 serial (only a newer one is
// taken), u8 destroyed flag, f32 hit points, smoke, look.
inline constexpr MessageIndex kHealthStateIndex = 64;
inline constexpr size_t kHealthStatePayload = 21;

NetMessageHandler* MakeHealthStateHandler();
NetMessageHandler* MakeGateStateHandler();
NetMessageHandler* MakeHealthDamageHandler();
NetMessageHandler* MakeStructureStateHandler();
NetMessageHandler* MakeStructureEventHandler();

class NetGame;
struct HealthStateMessage;
// The senders the objects' code reaches through fort_net.h.
int SendHealthStateMessage(NetGame* game, const HealthStateMessage& message);
struct StructureStateMessage;
int SendHealthDamageMessage(NetGame* game, uint32_t netId, const float point[3], float amount);
int SendStructureStateMessage(NetGame* game, const StructureStateMessage& message);
int SendStructureEventMessage(NetGame* game, uint32_t netId, const float point[3], float damage);
int SendGateStateMessage(NetGame* game, uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state);

}  // namespace velmora
