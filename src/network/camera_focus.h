// Where each player's eye is: per row, whether the focus is reported and
// its point on the ground plane, kept by the network game of the machine
// (NetGameFocus). The player view sends it (message 14); the tiered senders
// and the sound sender read it. And the sound message (15): a sound goes
// only to the rows whose focus lies within its audible range.
#pragma once

#include <cstdint>

#include "network/net_message_handler.h"
#include "network/player_mask.h"

namespace velmora {

class NetGame;

inline constexpr MessageIndex kCameraFocusIndex = 14;
inline constexpr MessageIndex kSoundIndex = 15;

// Where another player looks: active while that player's camera focus is
// reported, and the last point its focus message gave (x, z on the ground).
struct CameraFocusSlot {
    uint8_t active = 0;
    float x = 0.0f;
    float z = 0.0f;
};

// Message 14 stores the sender's point in the focus rows of the session's
// game; message 15 plays the sound at its position (as a sound that came
// from the network, so it is not sent on again).
NetMessageHandler* MakeCameraFocusHandler();
NetMessageHandler* MakeSoundHandler();

// Switches a row's focus on or off; either way its point is cleared.
void SetPlayerCameraActive(NetGame* game, int32_t row, bool active);
// Tells the rows of the mask where this machine's eye is (unreliable).
int SendCameraFocusPoint(NetGame* game, PlayerMask mask, float x, float z);
// Sends a sound to every other row whose focus is known and lies within
// the range on the ground plane (x, z; a distance equal to the range
// counts), at the lowest level: on a link that cannot carry everything,
// a sound waits behind the states (of the fortresses above all) and is
// the first to run out of time. 1 also when no row qualifies (nothing
// sent).
int SendSound(NetGame* game, uint16_t soundId, float x, float y, float z, float range, bool reliable);

}  // namespace velmora
