// The start and update routines of the unit actions, under their final
// names: signal_actions, fort_device_actions, tether_action,
// unit_salvo_action, grapple_action, engine_actions, trigger_actions,
// ground_drill_action; the weapons (family A 2, 4, 6, 13, 15, 16, 17, 19) in
// weapon_cycle_action, beam_actions and launcher_actions.
#pragma once

#include <cstdint>

namespace velmora {

// A declaration is enough because these signatures pass the unit by pointer; a source that reads
// its fields includes unit/fort_unit.h.
struct FortUnit;

// Family A (slot 7).
void StartFortRepair(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
// Action 2 of family A: FamilyAAction(2) reads ActionStartA[1], because action numbers count from
// 1. The signature must match ActionStartRoutine, or the table no longer compiles.
void StartWeaponCycle(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartTether(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartSweepBeam(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartStopField(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartSpinGun(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
// Actions 7 and 8 have separate starts but share UpdateTurnEngine, so the update pointer alone
// cannot tell which of the two was started.
void StartTurnEngineA(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartTurnEngineB(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartBrake(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartFortEffect(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartUnitSalvo(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartResourceDrain(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
// Action 13, with its update at registry index 90: family-A action n is stored at 77 + n.
void StartSwingShot(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartGrapple(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartContinuousBeam(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartRotaryLauncher(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartSingleShot(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void StartShieldEffect(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
// Action 19, the last family-A number with a routine; 20 to 52 lead to NoAction.
void StartTubeSalvo(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateFortRepair(FortUnit* unit);
// An update gets just the unit, so what it keeps between calls must be reached through it, such as
// the slot's state block behind actionState.
void UpdateWeaponCycle(FortUnit* unit);
void UpdateTether(FortUnit* unit);
void UpdateSweepBeam(FortUnit* unit);
void UpdateStopField(FortUnit* unit);
void UpdateSpinGun(FortUnit* unit);
// Stands at both 84 and 85 in the registry. The search by routine stops at the first, so either
// turn action is stored as 84, which gives back the same routine.
void UpdateTurnEngine(FortUnit* unit);
void UpdateBrake(FortUnit* unit);
void UpdateFortEffect(FortUnit* unit);
void UpdateUnitSalvo(FortUnit* unit);
void UpdateResourceDrain(FortUnit* unit);
void UpdateSwingShot(FortUnit* unit);
void UpdateGrapple(FortUnit* unit);
void UpdateContinuousBeam(FortUnit* unit);
void UpdateRotaryLauncher(FortUnit* unit);
void UpdateSingleShot(FortUnit* unit);
void UpdateShieldEffect(FortUnit* unit);
void UpdateTubeSalvo(FortUnit* unit);

// Family B (slots 0..5).
void StartSignalStepper(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
// Family-B updates sit at action minus 1 in the registry, so this one, action 1, is index 0.
void UpdateSignalStepper(FortUnit* unit);
void StartSignalFollower(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateSignalFollower(FortUnit* unit);
void StartSignalTrigger(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateSignalTrigger(FortUnit* unit);
void StartPartLink(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdatePartLink(FortUnit* unit);
// Action 5. StartActionFamilyB passes its own argument on as declareOnly, and takes variant and
// params from the type's entry for the slot.
void StartAutoFire(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateAutoFire(FortUnit* unit);
void StartShield(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateShield(FortUnit* unit);
void StartThruster(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateThruster(FortUnit* unit);
void StartDriveEngine(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateDriveEngine(FortUnit* unit);
void StartRepairAid(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateRepairAid(FortUnit* unit);
// A type may list the same action in several entries, and each is then started on its own slot;
// state kept per action belongs in the current slot's block.
void StartProximityTrigger(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateProximityTrigger(FortUnit* unit);
void StartConditionTrigger(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateConditionTrigger(FortUnit* unit);
void StartBoostEngine(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateBoostEngine(FortUnit* unit);
void StartPartReset(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdatePartReset(FortUnit* unit);
void StartGroundDrill(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateGroundDrill(FortUnit* unit);
void StartAlwaysCharged(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateAlwaysCharged(FortUnit* unit);
// Action 16, the end of the unbroken run of family-B numbers; 17 to 51 do nothing.
void StartInterceptTrigger(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdateInterceptTrigger(FortUnit* unit);
// Action 52, so its place is ActionStartB[51] and its update's registry index is 51.
void StartPartRamp(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
void UpdatePartRamp(FortUnit* unit);

}  // namespace velmora
