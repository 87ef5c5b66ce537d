// The aiming step of a weapon unit: whether it is loaded, the player's
// directed fire, which target it engages (the given target, a hunted
// structure, its current target unit, the fortress's commanded point),
// the lead on a moving fortress, the turn of the turret part and the shot.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;

inline constexpr float kOutOfRing = 100.0f;
// A target no higher than this is a low one: a turret reaches it from
// twice as near and twice as far.
inline constexpr float kLowTargetHeight = 50.0f;
inline constexpr float kEngageRangeSq = 40000.0f;  // 200 units between the fortresses
inline constexpr uint32_t kSearchTicks = 30;
// The shot kinds of the player's pointer: at a point on a fortress, at a
// point on the ground.
inline constexpr int32_t kShotPlayerFort = 4;
inline constexpr int32_t kShotPlayerGround = 5;

// The unit's last shot was started by the player's pointer.
bool PlayerAimedShot(const FortUnit& unit);

// The unit stands on and belongs to the fortress the current view follows,
// that fortress has a cursor point (the player aims by hand) and the point
// lies in the unit's arc: the player directs its fire.
bool UnderPlayerDirectedFire(const FortUnit* unit);

// 1 when it started a shot this tick, else 0.
int UpdateWeaponTurret(FortUnit* unit);

}  // namespace velmora
