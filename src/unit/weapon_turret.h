// The aiming step of a weapon unit: whether it is loaded, which target it
// engages (the given target, a hunted object, its current target unit),
// the lead on a moving fortress, the turn of the turret part and the shot.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;

inline constexpr float kOutOfRing = 100.0f;
inline constexpr float kEngageRangeSq = 40000.0f;  // 200 units between the fortresses
inline constexpr uint32_t kSearchTicks = 30;

// 1 when it started a shot this tick, else 0.
int UpdateWeaponTurret(FortUnit* unit);

}  // namespace velmora
