// A unit's targets and aim: how references degrade when their target goes,
// where its shots leave the model, how the aim point is kept within range
// and arc, and the shot itself.
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "game/projection.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"
#include "render/instance/draw_model_instance.h"
#include "render/math/matrix_builders.h"
#include "render/math/view_matrices.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/weapon_shots.h"

namespace velmora {

namespace {

constexpr int kAimingFiringAlert = 4;
constexpr int kFixedPointModel = 35;
constexpr uint32_t kFortSteadyAim = 0x80000;
// The ramped values read here.
constexpr int kArcSideValue = 10;      // +0x1c8: half-width on its sign's side
constexpr int kArcOtherSideValue = 11; // +0x1d0: half-width on the other side
constexpr int kArcWideningValue = 12;  // +0x1d8: added to both
constexpr int kArcWordRow = 2;         // the type's unramped +0x1d8
constexpr int kFiringRangeValue = 14;  // +0x1e8
constexpr float kFullCircle = 3.14f;

float Bearing(float dx, float dz) { return std::atan2(dx, dz); }

// Into [-pi, pi] in one step; an angle that is not finite has no
// direction (0).
float WrapPi(float a) {
    if (!std::isfinite(a)) return 0.0f;
    return std::remainder(a, 6.28318531f);
}

void UnitWorldPosition(const FortUnit* u, float out[3]) {
    FortUnitWorldPosition(u, &out[0], &out[2]);
    out[1] = u->fort->height + u->cellPosition[1];
}

}  // namespace

void FortUnit::ForgetTarget(const FortUnit* lost) {
    if (!lost) return;
    TargetList::Remove(this, lost);
    primaryTarget.OnUnitLost(lost);
    secondaryTarget.OnUnitLost(lost);
    if (currentTargetUnit == lost) {
        currentTargetUnit = nullptr;
        searchCountdown = 0;
    }
}

void FortUnit::SetAutoTarget(uint32_t mode) {
    targetSearchMode = mode;
    currentTargetUnit = nullptr;
}

void FortUnit::OnTargetFortLost(const Fort* lost) {
    if (!lost) return;
    primaryTarget.OnFortLost(lost);
    secondaryTarget.OnFortLost(lost);
    if (owner == lost) owner = nullptr;
    for (Fort*& ref : fortRefs)
        if (ref == lost) ref = nullptr;
    if (hookedFort == lost) hookedFort = nullptr;
}

void FortUnit::OnTargetObjectLost(const MovingObject* lost) {
    if (!lost) return;
    TargetList::Remove(this, lost);
    primaryTarget.OnObjectLost(lost);
    secondaryTarget.OnObjectLost(lost);
}

void FortUnit::GetWorldPoint(int point, float out[3]) const {
    out[0] = out[1] = out[2] = 0.0f;
    if (!fort) return;
    UnitWorldPosition(this, out);
    // The estimate: the weapon's launch offset turned with the unit.
    if (const ProjType* t = type ? ProjTypeAt(type->weaponProjType) : nullptr) {
        const float a = -(facing + fort->heading + type->modelAngleOffset);
        const float c = FastCos(a), s = FastCos(a - kHalfPi);
        out[0] += t->launchOffset[0] * c + t->launchOffset[2] * s;
        out[1] += t->launchOffset[1];
        out[2] += t->launchOffset[2] * c - t->launchOffset[0] * s;
    }
    // The model's numbered point, posed as the unit stands, replaces it
    // where the model has one.
    if (!model || !fortMatrix) return;
    ModelInstance posed;
    posed.model = model;
    posed.local = localMatrix;
    posed.parent = fortMatrix;
    posed.variant = int8_t(damageState);
    for (int c = 0; c < kInstanceChannelCount && c < kUnitPartValueCount; ++c) posed.channelTimes[c] = partValues[c];
    float at[3];
    if (DrawAttachedModel(&posed, point, at))
        for (int k = 0; k < 3; ++k) out[k] = at[k];
}

void FortUnit::UpdateWorldTransform() {
    if (fullTransformValid) return;
    if (!transformValid) {
        const Matrix4* frame = fortMatrix ? fortMatrix : fort ? &fort->transform : nullptr;
        if (frame) MultiplyMatrix4x4(&baseMatrix, frame, &placedMatrix);
        else placedMatrix = baseMatrix;
        // The full product: the projection's fourth column carries the
        // depth the screen point is divided by, which the affine product
        // drops.
        MultiplyMatrices(viewedMatrix, placedMatrix, CombinedMatrix);
        transformValid = 1;
    }
    const float offset[3] = {type ? type->modelOffset[0] : 0.0f, type ? type->modelOffset[1] : 0.0f,
                             type ? type->modelOffset[2] : 0.0f};
    // In render-target pixels when the view renders to a surface of its
    // own, as the rectangle selection measures its rectangle.
    const View3DRect& r = TheView3DRect;
    ScreenViewport viewport{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    if (TheRenderTarget.separate) {
        const int32_t dx = TheRenderTarget.divisor[0] > 0 ? TheRenderTarget.divisor[0] : 1;
        const int32_t dy = TheRenderTarget.divisor[1] > 0 ? TheRenderTarget.divisor[1] : 1;
        viewport = ScreenViewport{0, 0, viewport.width / dx, viewport.height / dy};
    }
    ProjectToScreen(viewedMatrix, offset, screenPoint, viewport);
    fullTransformValid = 1;
}

float FortUnit::LaunchError() const {
    float e = rampedValues[kRampAccuracy] * 0.01f;
    const float cap = fort && (fort->kindFlags & kFortSteadyAim) ? 0.2f : 1.0f;
    if (e > cap) e = cap;
    return 1.0f - e;
}

void FortUnit::ClampAimPoint(float point[3], const float origin[3], float angle) const {
    if (!type || !fort) return;
    const float scale = type->scaleRangeFactor;
    float nearLimit = rampedValues[kFiringRangeValue] * scale;
    float farLimit = GetStrength() * type->reachFactor * scale;
    if (point[1] == 0.0f) nearLimit *= 2.0f, farLimit *= 2.0f;
    const float dx = point[0] - origin[0], dz = point[2] - origin[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    float distance = d;
    float bearing = d > 0.0f ? Bearing(dx, dz) : 0.0f;
    if (d > nearLimit) {
        if (d >= farLimit) distance = farLimit;
    } else if (d == 0.0f) {
        distance = nearLimit;
        bearing = angle + facing + type->aimAngleOffset + type->modelAngleOffset;
    } else {
        distance = nearLimit;
    }
    // The arc round the unit's facing, unless it covers the full circle: the
    // turret's half-widths on either side (as TurnTowards turns it), each
    // widened by the aim tolerance.
    if (type->arc[kArcWordRow][0] < kFullCircle) {
        const float centre = fort->heading + facing + type->aimAngleOffset + type->modelAngleOffset;
        const float side = rampedValues[kArcSideValue];
        const float widening = rampedValues[kArcWideningValue];
        const float positive = std::fabs(side >= 0.0f ? side : rampedValues[kArcOtherSideValue]) + widening;
        const float negative = std::fabs(side >= 0.0f ? rampedValues[kArcOtherSideValue] : side) + widening;
        const float off = WrapPi(bearing - centre);
        if (off > positive || off < -negative) {
            // To the nearer end of the arc, measured round the circle.
            const float pastPositive = WrapPi(off - positive), pastNegative = WrapPi(-negative - off);
            bearing = std::fabs(pastPositive) <= std::fabs(pastNegative) ? centre + positive : centre - negative;
        }
    }
    point[0] = origin[0] + distance * std::sin(bearing);
    point[2] = origin[2] + distance * std::cos(bearing);
}

MovingObject* FortUnit::FireWeapon(int point, float sideOffset, int facingIndex) {
    if (!fort || !type) return nullptr;
    // 1, 2. The muzzle is taken on the fortress upright; drawing puts its
    // tilt back.
    RaiseFortAlert(fort, kAimingFiringAlert);
    fort->GetAimTransform();
    float muzzle[3];
    GetWorldPoint(point, muzzle);
    // 3. A fixed-point weapon fires ahead of its facing.
    if (type->unitClass == kFixedPointModel) {
        const float a = UnitFacingAngle(facingIndex) + facing + fort->heading + type->aimAngleOffset +
                         type->modelAngleOffset;
        const float range = type->firingRange[0];
        primaryTarget = TargetRef{kTargetWorldPoint, nullptr, muzzle[0] + range * std::sin(a), muzzle[1],
                                  muzzle[2] + range * std::cos(a)};
        launchState = kLaunchAtFixedPoint;
    }
    // 4.
    float aim[3];
    Fort* targetFort = nullptr;
    switch (primaryTarget.kind) {
        case kTargetUnit: {
            const FortUnit* target = static_cast<const FortUnit*>(primaryTarget.reference);
            if (!target || !target->fort) return nullptr;
            targetFort = target->fort;
            for (int k = 0; k < 3; ++k) aim[k] = target->cellPosition[k];
            break;
        }
        case kTargetFortPoint:
            targetFort = static_cast<Fort*>(primaryTarget.reference);
            if (!targetFort) return nullptr;
            [[fallthrough]];
        case kTargetWorldPoint:
            aim[0] = primaryTarget.x, aim[1] = primaryTarget.y, aim[2] = primaryTarget.z;
            break;
        default:
            return nullptr;
    }
    // 5. Sideways, in the frame the aim point is given in.
    if (sideOffset != 0.0f) {
        float from[3] = {muzzle[0], muzzle[1], muzzle[2]};
        if (targetFort) {
            float lx, lz;
            const float c = FastCos(targetFort->heading), s = FastCos(targetFort->heading - kHalfPi);
            const float dx = from[0] - targetFort->x, dz = from[2] - targetFort->z;
            lx = c * dx - s * dz;
            lz = c * dz + s * dx;
            from[0] = lx, from[2] = lz;
        }
        const float b = Bearing(aim[0] - from[0], aim[2] - from[2]);
        const float side = sideOffset > 0.0f ? 1.0f : -1.0f;
        const float c = -(kHalfPi * side + b - kHalfPi);
        const float reach = std::fabs(sideOffset * HexSize);
        aim[0] += reach * std::cos(c);
        aim[2] += reach * std::sin(c);
    }
    // 6, 7.
    const float error = LaunchError();
    MovingObjectList* pool = &FreeObjects[kProjectilePool];
    // A point given in a fortress's frame asks for the aim marker.
    const int show = primaryTarget.kind == kTargetFortPoint ? 1 : 0;
    if (targetFort) return FireFromUnitAtFort(pool, this, muzzle, targetFort, aim, show, error);
    // A world point is kept within the unit's range and arc.
    ClampAimPoint(aim, muzzle, fort->heading);
    return FireFromUnit(pool, this, muzzle, aim, error);
}

MovingObject* FortUnit::FireAtRandomPoint(int point, float nearDistance, float farDistance, float turnFrom,
                                          float turnTo) {
    if (!fort || !type) return nullptr;
    fort->GetAimTransform();
    float muzzle[3];
    GetWorldPoint(point, muzzle);
    // An empty or reversed range contributes nothing.
    const int distanceRange = int(1000.0f * (farDistance - nearDistance));
    const int turnRange = int(1000.0f * (turnTo - turnFrom));
    const float d = nearDistance + (distanceRange > 0 ? float(RandomInt(distanceRange)) / 1000.0f : 0.0f);
    const float t = turnFrom + (turnRange > 0 ? float(RandomInt(turnRange)) / 1000.0f : 0.0f);
    const float a = t + facing + fort->heading + type->modelAngleOffset + type->aimAngleOffset;
    float at[3];
    UnitWorldPosition(this, at);
    float aim[3] = {at[0] + d * std::sin(a), TheFortTuning().GroundLevel(), at[2] + d * std::cos(a)};
    ClampAimPoint(aim, muzzle, t + fort->heading);
    return FireFromUnit(&FreeObjects[kProjectilePool], this, muzzle, aim, LaunchError());
}

}  // namespace velmora
