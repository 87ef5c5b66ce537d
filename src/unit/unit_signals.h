// What the family-B actions read of their unit (UnitSignal), what their
// triggers do (ApplyUnitEffect), and the helpers every action routine
// shares: state words as floats or integers, positional sounds, arming the
// family-A action.
//
// The energy-flow signals 0 to 3 follow the energy model of the unit
// update: 0 the charge intake of this tick over the charge rate, 1 the
// demand intake over the demand rate, 2 both intakes over the capacity, 3
// the generation running now over the healthy generation (1, or 0.01 while
// the family-A action is idle). A rate of 0 gives the signal 0.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;

inline constexpr int kUnitSignalCount = 23;

enum SignalClass : int {
    kSignalContinuous = 0,
    kSignalFlag = 1,
    kSignalConstant = 2,  // evaluated once at start, never sent
};

float UnitSignal(FortUnit* unit, int selector);
SignalClass UnitSignalClass(int selector);
void ApplyUnitEffect(FortUnit* unit, int kind);

// The signal stepper's channel layout code (0..9): which of its drive and
// select values the network must carry (9: none, the drive is a constant
// other than 0).
int32_t SignalStepperLayout(int driveSelector, int selectSelector, bool noSelectSignal);

// The running slot's state word i as a float or an integer.
float SlotFloat(const FortUnit* unit, int word);
void SetSlotFloat(FortUnit* unit, int word, float value);
int32_t SlotInt(const FortUnit* unit, int word);
void SetSlotInt(FortUnit* unit, int word, int32_t value);

// The unit's part value (null for a part outside the array).
float* UnitPart(FortUnit* unit, int part);
// The model scale of the unit's type (1 without a type).
float ModelScale(const FortUnit* unit);
// A data value in model units times the model scale, limited to 1.0.
float ScaledPartValue(const FortUnit* unit, float value);

// Bank sound `id` ahead of the unit (its place on its fortress at the
// fortress's height); only on the first tick of a frame.
void PlayUnitSound(const FortUnit* unit, int id);
// The same at the fortress's position.
void PlayFortSound(const FortUnit* unit, int id);

// Arms the unit's family-A action: slot 7 started with declareOnly 0; the
// running slot and its state are restored afterwards.
void ArmFamilyA(FortUnit* unit);
// Ends the running slot (its update routine is cleared).
void EndRunningSlot(FortUnit* unit);
// Ends slot 7 and sets the action-idle bit.
void EndFamilyA(FortUnit* unit);

}  // namespace velmora
