// Messages 16..19: what a machine without a fortress saw happen to it (a
// hit its shields took, a hit on its fortress-wide shield, a push, a
// collision) goes to the fortress's owner, the only machine that changes
// it. One handler object serves the four indices.
#pragma once

#include <cstdint>

#include "network/message_index.h"
#include "network/net_message_handler.h"

namespace velmora {

class NetGame;
struct FortCollisionNotice;
struct MovingObject;

inline constexpr MessageIndex kFortUnitListIndex = 16;
inline constexpr MessageIndex kFortShieldHitIndex = 17;
inline constexpr MessageIndex kFortPushIndex = 18;
inline constexpr MessageIndex kFortCollisionIndex = 19;

// Message 16: the fixed part, then n unit ids of 4 bytes.
inline constexpr size_t kFortUnitListFixedSize = 26;
inline constexpr size_t kFortCollisionSize = 29;
// The push timer the owner sets for a push that came over the network (the
// sender's own timer does not travel).
inline constexpr uint32_t kRemotePushTicks = 10;

NetMessageHandler* MakeFortNoticeHandler();

// Whether a byte is a side code: a player row (0..3), a direct team
// (16..31) or nobody (255).
bool IsSideCode(uint8_t code);

// Message 19 to the owner of the struck fortress. 1 when sent (or when
// there is nothing to send to), 0 when the send failed.
int SendFortCollisionMessage(NetGame* game, const FortCollisionNotice& notice);

// The active moving object with the NetId (null for 0 or none).
MovingObject* FindNetMovingObject(uint32_t netId);

}  // namespace velmora
