// What the weapon action routines (slot 7) share: arming, the fire latch
// and its low-energy warning, stepping a part from its current value, and
// where a unit's shots leave or aim.
#pragma once

#include <cstdint>

#include "unit/fort_unit.h"

namespace velmora {

// Shot and sound numbers the weapon routines use.
inline constexpr int kBeamTraceType = 103;       // the sweep beam's traced shot
inline constexpr int kSpinTraceType = 104;       // the spin gun's
inline constexpr int kBoltTraceType = 109;       // swing shot, continuous beam, single shot
inline constexpr int kWeaponLowSound = 208;      // interface sound: weapon energy low
inline constexpr float kBeamTail = 13.805f;      // 5.5 hexes added to a beam's length

// Family-A start: installs the update and clears the action-idle bit.
void ArmWeaponSlot(FortUnit* unit, UnitUpdateRoutine update);
// Whether the running slot is one a routine may address.
bool WeaponSlotOk(const FortUnit* unit);
// The energy one action takes (the ramped energy per shot).
float ActionCost(const FortUnit* unit);
// The fire latch: set once the energy level reaches the fire threshold;
// whether it is set.
bool RaiseFireLatch(FortUnit* unit);
// After a shot the latch stays only while the energy level exceeds half the
// action cost; when it drops, four action costs exceed the capacity and the
// fortress is the one the player view follows, the weapon-low sound plays.
void SettleFireLatch(FortUnit* unit);
// Steps the unit's part from its present value (a copy of the rate); 1
// when it stopped. A part outside the array does nothing and counts as
// stopped.
int StepPart(FortUnit* unit, int part, float lower, float upper, float rate, int endMode);
// Sets a part value (ignored outside the array).
void SetPartValue(FortUnit* unit, int part, float value);
float PartValueOf(const FortUnit* unit, int part);
// The unit's place: its cell on its fortress in the world, at the
// fortress's height.
void UnitWorldPlace(const FortUnit* unit, float out[3]);
// The point `distance` out from `from` at bearing `angle` (x by its sine,
// z by its cosine), at height y.
void PointAtBearing(const float from[3], float angle, float distance, float y, float out[3]);

}  // namespace velmora
