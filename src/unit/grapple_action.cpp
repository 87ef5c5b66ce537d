// Family-A action 14, the grapple: the arm swings out (part 1), the line
// extends (part 2) while a hook is traced from launch point 2 toward launch
// point 1; a fortress struck is hooked, dragged along as the line winds
// back in, and then held still for as long as the unit stands.
//
// Phases (state word 0), each advancing when its step stops:
//   0 swing out; 1 extend to the rest length; 2 cast (extend and trace);
//   3 hold the line out and trace; 4 wind in, dragging the hooked fortress
//   by the travel of launch point 1; 5 wind down to 0 holding it still;
//   6 hold it still (grapple done).
// The hooked fortress is a unit field, not a state word; a fortress reset
// drops it from every unit (FortUnit::OnTargetFortLost).
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/vector_math.h"
#include "unit/device_action_helpers.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

// State words.
enum : int {
    kGrPhase = 0,
    kGrCastRate = 1,   // 0.5 / params 0: the half stroke in params 0 ticks
    kGrReelRate = 2,   // 0.5 / params 1
    kGrAnchor = 3,     // 3..5: launch point 1 at the last tick (world)
    kGrAnchorSet = 6,
};

constexpr int kArmPart = 1;
constexpr int kLinePart = 2;
constexpr float kArmRate = 0.1f;
constexpr float kLineRest = 0.4f;
constexpr int kHookProjType = 108;
constexpr int kCastSound = 61;
constexpr int kHookedSound = 182;
constexpr int kLinePoint = 2;
constexpr int kHookPoint = 1;

// A stroke over `ticks` ticks: at least one tick.
float HalfStrokeRate(float ticks) { return 0.5f / std::max(1.0f, ticks); }

void HoldStill(Fort* fort) {
    if (!fort) return;
    fort->velocityX = fort->velocityZ = 0.0f;
    fort->turnRate = 0.0f;
}

// Traces the hook; on a strike the struck fortress is hooked and the line
// part is set in proportion to how far out the hook struck.
bool Cast(FortUnit* unit) {
    float from[3], to[3], hit[3];
    unit->GetWorldPoint(kLinePoint, from);
    unit->GetWorldPoint(kHookPoint, to);
    from[1] = to[1] = unit->fort->height;
    if (!TraceUnitShot(unit, from, to, kHookProjType, 0.0f, hit) || !LastHexHit.fort) return false;
    unit->hookedFort = LastHexHit.fort;
    for (int k = 0; k < 3; ++k) unit->hookPoint[k] = hit[k];
    const float full = GroundDistance(from[0], from[2], to[0], to[2]);
    const float struck = GroundDistance(from[0], from[2], hit[0], hit[2]);
    SetDevicePart(unit, kLinePart, full > 0.0f ? std::clamp(struck / full, 0.0f, 1.0f) : 1.0f);
    return true;
}

// The travel of launch point 1 since the last tick moves the hooked
// fortress (none on the first tick of the wind).
void Drag(FortUnit* unit) {
    float anchor[3];
    unit->GetWorldPoint(kHookPoint, anchor);
    Fort* hooked = unit->hookedFort;
    HoldStill(hooked);
    if (hooked && SlotInt(unit, kGrAnchorSet) != 0) {
        hooked->x += anchor[0] - SlotFloat(unit, kGrAnchor);
        hooked->z += anchor[2] - SlotFloat(unit, kGrAnchor + 2);
    }
    for (int k = 0; k < 3; ++k) SetSlotFloat(unit, kGrAnchor + k, anchor[k]);
    SetSlotInt(unit, kGrAnchorSet, 1);
}

}  // namespace

void StartGrapple(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateGrapple, declareOnly, kDeviceChannelFlags);
    SetSlotInt(unit, kGrPhase, 0);
    SetSlotFloat(unit, kGrCastRate, HalfStrokeRate(StartParam(params, 0)));
    SetSlotFloat(unit, kGrReelRate, HalfStrokeRate(StartParam(params, 1)));
    SetSlotInt(unit, kGrAnchorSet, 0);
    unit->hookedFort = nullptr;
    unit->grappleDone = 0.0f;
}

void UpdateGrapple(FortUnit* unit) {
    if (!unit->fort) return;
    const int phase = SlotInt(unit, kGrPhase);
    const float cast = SlotFloat(unit, kGrCastRate);
    const float reel = SlotFloat(unit, kGrReelRate);
    int next = phase;
    switch (phase) {
        case 0:
            unit->energyLevel = 0.0f;
            if (StepDevicePart(unit, kArmPart, 0.0f, 1.0f, kArmRate, kStepClamp)) next = 1;
            break;
        case 1:
            if (StepDevicePart(unit, kLinePart, 0.0f, kLineRest, cast, kStepClamp)) next = 2;
            break;
        case 2: {
            PlayFortSound(unit, kCastSound);
            const int stopped = StepDevicePart(unit, kLinePart, kLineRest, 1.0f, reel, kStepClamp);
            if (Cast(unit)) next = 4;
            else if (stopped) next = 3;
            break;
        }
        case 3:
            if (Cast(unit)) next = 4;
            break;
        case 4:
            if (!unit->hookedFort) {
                next = 1;
                break;
            }
            PlayFortSound(unit, kCastSound);
            if (StepDevicePart(unit, kLinePart, kLineRest, 1.0f, -reel, kStepClamp)) next = 5;
            Drag(unit);
            break;
        case 5:
            HoldStill(unit->hookedFort);
            if (StepDevicePart(unit, kLinePart, 0.0f, kLineRest, -cast, kStepClamp)) {
                GameSound().PlaySoundClassDefault(kHookedSound);
                next = 6;
            }
            break;
        default:
            HoldStill(unit->hookedFort);
            unit->grappleDone = 1.0f;
            break;
    }
    if (next != phase) {
        SetSlotInt(unit, kGrPhase, next);
        SetSlotInt(unit, kGrAnchorSet, 0);
    }
}

}  // namespace velmora
