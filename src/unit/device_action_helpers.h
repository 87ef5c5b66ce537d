// What the family-A fortress devices share: the slot test, the common
// start (armed or declared), the charged flag decided here or read from
// the slot's channel, and stepping or setting a part by number.
#pragma once

#include <cstdint>

#include "unit/fort_unit.h"

namespace velmora {

// The channel kind of the devices: flags.
inline constexpr int kDeviceChannelFlags = 6;

// The running slot lies within the unit's eight.
bool DeviceSlotOk(const FortUnit* unit);
// Armed (update installed, action-idle cleared) when asked to act;
// declared (its channel of `kind`) otherwise.
void ArmOrDeclareDevice(FortUnit* unit, UnitUpdateRoutine update, int32_t declareOnly, int kind);
// The running flag: decided here (and sent), or read from the channel on
// a copy simulated elsewhere.
bool DeviceCharged(FortUnit* unit, bool decided);
// Steps the part from its present value between the limits; 1 when the
// step stopped (clamp mode at its end).
int StepDevicePart(FortUnit* unit, int part, float lower, float upper, float rate, int mode);
void SetDevicePart(FortUnit* unit, int part, float value);
// The part's value (0 for a part outside the array).
float DevicePartValue(FortUnit* unit, int part);

}  // namespace velmora
