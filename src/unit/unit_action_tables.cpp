// The fixed dispatch tables of the unit actions and hooks, the update
// registry of the save form, and the dispatch helpers.
#include "unit/unit_actions.h"

#include "fort/fort.h"
#include "platform/base/byte_io.h"
#include "platform/debug/call_trace.h"
#include "game/unit_type.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_update.h"

namespace velmora {

// Lets the dispatchers call start without a null test: StartFamilyAAction and StartActionFamilyB
// call whatever the lookup returns. The unit is not touched here, but the dispatcher has already
// moved actionSlot and actionState to the slot, and a routine installed there earlier stays.
void NoAction(FortUnit*, int32_t, const float*, int32_t) {}
// Fills registry gaps where a null would not do: ActionRegistryIndex stops at the first null, so a
// null at 16 would hide UpdatePartRamp at 51 and the family-A updates from 78 on. Looking up NoOp
// itself gives 16, its first place.
void NoOp(FortUnit*) {}
// Takes the hook signature with an argument, so it fits the build and restore tables. An index in
// 1..6 without work thus yields a callable routine, and null is left to mean an index outside the
// table.
void NoHook(FortUnit*, int32_t) {}

namespace {
// The null update says that nothing gets installed, so a reader of the update field must allow for
// null. Being constexpr, it lets the tables below be filled at compile time, ready before any
// dynamic initialisation runs.
constexpr UnitAction kNoAction{NoAction, nullptr};
}  // namespace

// Position is meaning: action n is entry n - 1, so StartWeaponCycle in the second place is action
// 2, and moving a row changes what a unit type's number starts. The 19 pairs and 33 fillers make
// up the 52 entries. A filler dropped from the end would still compile, but its place would be
// zero-filled with a null start, which StartFamilyAAction would then call.
const UnitAction ActionStartA[kActionStartACount] = {
    {StartFortRepair, UpdateFortRepair},
    {StartWeaponCycle, UpdateWeaponCycle},
    {StartTether, UpdateTether},
    {StartSweepBeam, UpdateSweepBeam},
    {StartStopField, UpdateStopField},
    {StartSpinGun, UpdateSpinGun},
    {StartTurnEngineA, UpdateTurnEngine},
    {StartTurnEngineB, UpdateTurnEngine},
    {StartBrake, UpdateBrake},
    {StartFortEffect, UpdateFortEffect},
    {StartUnitSalvo, UpdateUnitSalvo},
    {StartResourceDrain, UpdateResourceDrain},
    {StartSwingShot, UpdateSwingShot},
    {StartGrapple, UpdateGrapple},
    {StartContinuousBeam, UpdateContinuousBeam},
    {StartRotaryLauncher, UpdateRotaryLauncher},
    {StartSingleShot, UpdateSingleShot},
    {StartShieldEffect, UpdateShieldEffect},
    {StartTubeSalvo, UpdateTubeSalvo},
    // 20 to 52: nothing.
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
};

// Numbered from 1 like family A, and the gaps count: 16 pairs and 35 fillers put StartPartRamp at
// position 51, which is action 52. One filler fewer before it would turn the ramp into action 51
// and leave 52 doing nothing. The 26 fillers after it bring the table to 78 entries, each with a
// callable start.
const UnitAction ActionStartB[kActionStartBCount] = {
    {StartSignalStepper, UpdateSignalStepper},
    {StartSignalFollower, UpdateSignalFollower},
    {StartSignalTrigger, UpdateSignalTrigger},
    {StartPartLink, UpdatePartLink},
    {StartAutoFire, UpdateAutoFire},
    {StartShield, UpdateShield},
    {StartThruster, UpdateThruster},
    {StartDriveEngine, UpdateDriveEngine},
    {StartRepairAid, UpdateRepairAid},
    {StartProximityTrigger, UpdateProximityTrigger},
    {StartConditionTrigger, UpdateConditionTrigger},
    {StartBoostEngine, UpdateBoostEngine},
    {StartPartReset, UpdatePartReset},
    {StartGroundDrill, UpdateGroundDrill},
    {StartAlwaysCharged, UpdateAlwaysCharged},
    {StartInterceptTrigger, UpdateInterceptTrigger},
    // 17 to 51: nothing.
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    {StartPartRamp, UpdatePartRamp},  // 52
    // 53 to 78: nothing.
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
    kNoAction,
};

// Index 1 runs the family-B starts directly. Index 2 links the command unit first, and
// LinkCommandUnit then runs the same starts itself, so such a unit needs no second hook to get its
// actions. Indexes 3 to 6 start nothing.
const UnitHookRoutine UnitBuildHooks[kUnitHookCount] = {StartActionFamilyB, LinkCommandUnit, NoHook,
                                                      NoHook,             NoHook,          NoHook};
// Index 1 is empty here because RestoreActionSlots already writes back each slot's routine and
// state, and running the starts again would act on top of them. Index 2 only sets the fortress's
// links to the unit again.
const UnitHookRoutine UnitRestoreHooks[kUnitHookCount] = {NoHook, RelinkCommandUnit, NoHook, NoHook, NoHook, NoHook};
// Numbered separately from the two tables above: ClearCommandUnit is index 1 here, while the
// command-unit link is index 2 there, so a removal index cannot be read off a build index. The
// fillers are NoOp, not NoHook, because a removal routine takes no argument.
const UnitRemovalRoutine UnitRemovalHooks[kUnitHookCount] = {ClearCommandUnit, ScatterFortCrystal, NoOp,
                                                             NoOp,             NoOp,               NoOp};

// The order is the save-game format: family-B updates 1..16 at 0..15, the
// ramp (family-B 52) at 51, family-A updates 1..19 at 78..96, NoOp
// elsewhere; a null terminator ends it.
const UnitUpdateRoutine ActionUpdateRegistry[kActionRegistrySize + 1] = {
    UpdateSignalStepper,  // 0
    UpdateSignalFollower,  // 1
    UpdateSignalTrigger,  // 2
    UpdatePartLink,  // 3
    UpdateAutoFire,  // 4
    UpdateShield,  // 5
    UpdateThruster,  // 6
    UpdateDriveEngine,  // 7
    UpdateRepairAid,  // 8
    UpdateProximityTrigger,  // 9
    UpdateConditionTrigger,  // 10
    UpdateBoostEngine,  // 11
    UpdatePartReset,  // 12
    UpdateGroundDrill,  // 13
    UpdateAlwaysCharged,  // 14
    UpdateInterceptTrigger,  // 15
    NoOp,  // 16
    NoOp,  // 17
    NoOp,  // 18
    NoOp,  // 19
    NoOp,  // 20
    NoOp,  // 21
    NoOp,  // 22
    NoOp,  // 23
    NoOp,  // 24
    NoOp,  // 25
    NoOp,  // 26
    NoOp,  // 27
    NoOp,  // 28
    NoOp,  // 29
    NoOp,  // 30
    NoOp,  // 31
    NoOp,  // 32
    NoOp,  // 33
    NoOp,  // 34
    NoOp,  // 35
    NoOp,  // 36
    NoOp,  // 37
    NoOp,  // 38
    NoOp,  // 39
    NoOp,  // 40
    NoOp,  // 41
    NoOp,  // 42
    NoOp,  // 43
    NoOp,  // 44
    NoOp,  // 45
    NoOp,  // 46
    NoOp,  // 47
    NoOp,  // 48
    NoOp,  // 49
    NoOp,  // 50
    UpdatePartRamp,  // 51
    NoOp,  // 52
    NoOp,  // 53
    NoOp,  // 54
    NoOp,  // 55
    NoOp,  // 56
    NoOp,  // 57
    NoOp,  // 58
    NoOp,  // 59
    NoOp,  // 60
    NoOp,  // 61
    NoOp,  // 62
    NoOp,  // 63
    NoOp,  // 64
    NoOp,  // 65
    NoOp,  // 66
    NoOp,  // 67
    NoOp,  // 68
    NoOp,  // 69
    NoOp,  // 70
    NoOp,  // 71
    NoOp,  // 72
    NoOp,  // 73
    NoOp,  // 74
    NoOp,  // 75
    NoOp,  // 76
    NoOp,  // 77
    UpdateFortRepair,  // 78
    UpdateWeaponCycle,  // 79
    UpdateTether,  // 80
    UpdateSweepBeam,  // 81
    UpdateStopField,  // 82
    UpdateSpinGun,  // 83
    UpdateTurnEngine,  // 84
    UpdateTurnEngine,  // 85
    UpdateBrake,  // 86
    UpdateFortEffect,  // 87
    UpdateUnitSalvo,  // 88
    UpdateResourceDrain,  // 89
    UpdateSwingShot,  // 90
    UpdateGrapple,  // 91
    UpdateContinuousBeam,  // 92
    UpdateRotaryLauncher,  // 93
    UpdateSingleShot,  // 94
    UpdateShieldEffect,  // 95
    UpdateTubeSalvo,  // 96
    NoOp,  // 97
    NoOp,  // 98
    NoOp,  // 99
    NoOp,  // 100
    NoOp,  // 101
    NoOp,  // 102
    NoOp,  // 103
    NoOp,  // 104
    NoOp,  // 105
    NoOp,  // 106
    NoOp,  // 107
    NoOp,  // 108
    NoOp,  // 109
    NoOp,  // 110
    NoOp,  // 111
    NoOp,  // 112
    NoOp,  // 113
    NoOp,  // 114
    NoOp,  // 115
    NoOp,  // 116
    NoOp,  // 117
    NoOp,  // 118
    NoOp,  // 119
    NoOp,  // 120
    NoOp,  // 121
    NoOp,  // 122
    NoOp,  // 123
    NoOp,  // 124
    NoOp,  // 125
    NoOp,  // 126
    NoOp,  // 127
    NoOp,  // 128
    NoOp,  // 129
    nullptr,
};

}  // namespace velmora
