// The weapon cycle (family A, action 2): raise the variant's parts, fire
// from its launch points, return the parts. Both sides run the cycle from
// the same start and no channel carries it; only the authoritative side
// fires. Every record value is scaled by the model and limited to 1.0.
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "game/unit_type.h"
#include "unit/action_variant_a.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "unit/weapon_action_support.h"

namespace velmora {

namespace {

// State words.
constexpr int kPhase = 0;
constexpr int kVariant = 1;
constexpr int kFirstPart = 2;    // 2..4: part, lower, upper; 5..7 the second
constexpr int kRates = 8;        // 8, 9 raise; 10, 11 return
constexpr int kCachedValue = 12; // 12, 13

constexpr int kPhaseRaise = 0;
constexpr int kPhaseFire = 1;
constexpr int kPhaseReturn = 2;

constexpr int kFivePointClass = 35;  // fires five shots from its launch point
constexpr int kFiveShots = 5;
constexpr int kSplitVariant = 18;    // fires its two points turned apart
constexpr float kSplitYaw = 0.55f;
constexpr int kOreVariant = 17;      // pays its shots from the fortress's ore
constexpr int kSwapVariant = 15;     // its two barrels take turns

bool VariantOk(int variant) { return variant >= 0 && variant < kActionVariantACount; }

// Loads the moving pair (parts, limits) of a phase and poses its parts at
// their start values.
void LoadPhase(FortUnit* unit, const int8_t parts[2], const ActionPartPhase phases[2]) {
    for (int k = 0; k < 2; ++k) {
        const int base = kFirstPart + 3 * k;
        SetSlotInt(unit, base, parts[k]);
        SetSlotFloat(unit, base + 1, ScaledPartValue(unit, phases[k].lower));
        SetSlotFloat(unit, base + 2, ScaledPartValue(unit, phases[k].upper));
        const float start = parts[k] >= 0 ? ScaledPartValue(unit, phases[k].start) : 0.0f;
        SetSlotFloat(unit, kCachedValue + k, start);
        SetPartValue(unit, parts[k], start);
    }
}

// Steps the pair at the rates from word `rates`; a part that stops takes
// its final value and keeps a rate of 0. 1 when both are done.
bool StepPhase(FortUnit* unit, const ActionPartPhase phases[2], int rates) {
    bool done = true;
    for (int k = 0; k < 2; ++k) {
        const int base = kFirstPart + 3 * k;
        const int part = SlotInt(unit, base);
        if (part < 0) continue;  // no part: done
        float value = SlotFloat(unit, kCachedValue + k);
        float rate = SlotFloat(unit, rates + k);
        if (StepTowardTarget(unit, &value, part, SlotFloat(unit, base + 1), SlotFloat(unit, base + 2), &rate,
                             kStepClamp)) {
            value = ScaledPartValue(unit, phases[k].final);
            SetPartValue(unit, part, value);
        } else {
            done = false;
        }
        SetSlotFloat(unit, kCachedValue + k, value);
        SetSlotFloat(unit, rates + k, rate);
    }
    return done;
}

// The shots of the fire phase; how many left.
int FireVariant(FortUnit* unit, int variant, const ActionVariantARecord& r) {
    int fired = 0;
    const float yaw[2] = {variant == kSplitVariant ? kSplitYaw : 0.0f, variant == kSplitVariant ? -kSplitYaw : 0.0f};
    if (r.launchPoints[0] >= 0) {
        if (unit->type && unit->type->unitClass == kFivePointClass) {
            for (int shot = 0; shot < kFiveShots; ++shot) fired += unit->FireWeapon(r.launchPoints[0], 0.0f, shot) != nullptr;
        } else {
            fired += unit->FireWeapon(r.launchPoints[0], yaw[0], 0) != nullptr;
        }
    }
    if (r.launchPoints[1] >= 0) fired += unit->FireWeapon(r.launchPoints[1], yaw[1], 0) != nullptr;
    return fired;
}

bool LiveTestRuns() { return TheFortBuilder && TheFortBuilder->liveTest[0] != 0; }

// Variant 15's record moves its raise and return pairs between (2, 3) and
// (4, 5).
void SwapBarrels() {
    ActionVariantARecord& r = ActionVariantA[kSwapVariant];
    const int8_t next = r.raiseParts[0] == 2 ? 4 : 2;
    r.raiseParts[0] = r.returnParts[0] = next;
    r.raiseParts[1] = r.returnParts[1] = int8_t(next + 1);
}

}  // namespace

void StartWeaponCycle(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!WeaponSlotOk(unit) || !VariantOk(variant)) return;  // a variant outside the table arms nothing
    if (declareOnly != 0) unit->fireLatch = 0;
    const ActionVariantARecord& r = ActionVariantA[variant];
    SetSlotInt(unit, kVariant, variant);
    for (int k = 0; k < 2; ++k) SetPartValue(unit, r.startParts[k], ScaledPartValue(unit, r.startValues[k]));
    LoadPhase(unit, r.raiseParts, r.raise);
    const float scale = ModelScale(unit);
    for (int k = 0; k < 4; ++k) SetSlotFloat(unit, kRates + k, StartParam(params, k) * scale);
    SetSlotInt(unit, kPhase, kPhaseRaise);
    if (declareOnly == 0) ArmWeaponSlot(unit, UpdateWeaponCycle);
}

void UpdateWeaponCycle(FortUnit* unit) {
    if (!RaiseFireLatch(unit)) {
        EndFamilyA(unit);
        return;
    }
    const int variant = SlotInt(unit, kVariant);
    if (!VariantOk(variant)) {
        EndFamilyA(unit);
        return;
    }
    const ActionVariantARecord& r = ActionVariantA[variant];
    if (SlotInt(unit, kPhase) == kPhaseRaise) {
        if (!StepPhase(unit, r.raise, kRates)) return;
        SetSlotInt(unit, kPhase, kPhaseFire);
    }
    if (SlotInt(unit, kPhase) == kPhaseFire) {
        if (unit->local) {
            unit->actionFlags |= kActionIdle;
            const int fired = FireVariant(unit, variant, r);
            if (variant == kOreVariant && unit->fort && !LiveTestRuns()) unit->fort->ore -= float(fired);
            unit->OnShotFired();
        }
        for (int k = 0; k < 2; ++k) SetPartValue(unit, r.afterFireParts[k], ScaledPartValue(unit, r.afterFireValues[k]));
        LoadPhase(unit, r.returnParts, r.back);
        SetSlotInt(unit, kPhase, kPhaseReturn);
        return;
    }
    if (!StepPhase(unit, r.back, kRates + 2)) return;
    EndFamilyA(unit);
    SettleFireLatch(unit);
    if (variant == kSwapVariant) SwapBarrels();
}

}  // namespace velmora
