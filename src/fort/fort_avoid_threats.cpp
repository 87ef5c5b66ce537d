// Avoidance of what comes at a fortress: projectiles whose type asks to be
// dodged, and other fortresses. A threat that the fortress can no longer
// brake or turn away from in time, and that heads for it unshielded,
// blocks a dodge arc round the direction of travel, lying mostly on the
// side the situation code picks.
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_flags.h"
#include "game/fort_tuning.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "unit/moving_object.h"

namespace velmora {

const uint8_t DodgeSideTable[32] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1,
                                    0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1};

namespace {

// Kind-flag bits read here.
constexpr uint32_t kKindSeesEveryFort = 0x200000;  // also avoids those others ignore

// The constants of one kind of threat.
struct ThreatConstants {
    float reachSq = 0.0f;
    float clearance = 0.0f;
    float capability[2] = {};
    float angular = 0.0f;
};

struct Threat {
    float x = 0.0f, z = 0.0f;
    float vx = 0.0f, vz = 0.0f;
    float radius = 0.0f;
    float speedFactor = 1.0f;
    float direction = 0.0f;  // of its travel
    float speed = 0.0f;      // its speed, not signed
};

float TravelHeading(const Fort& f) { return WrappedAngle(f.heading + (f.speed < 0.0f ? kPi : 0.0f)); }

// Whether the angle lies within half of the bearing.
bool Within(float angle, float bearing, float half) { return std::fabs(AngleDifference(WrappedAngle(bearing), WrappedAngle(angle))) < half; }

// Another fortress nearer than the threat, within half of its bearing.
template <typename Shields>
bool Shielded(const Fort& fort, float distSq, float bearing, float half, Shields mayShield) {
    for (const Fort* o = TheFortList.first; o; o = o->next) {
        if (o == &fort || !mayShield(*o)) continue;
        const float dx = o->x - fort.x, dz = o->z - fort.z;
        if (dx * dx + dz * dz >= distSq) continue;
        if (Within(FastAtan2(dx, dz), bearing, half)) return true;
    }
    return false;
}

// Steps 1-5 for one threat: true when it blocked a dodge arc.
template <typename Shields>
bool DodgeThreat(const Fort& fort, const Threat& t, const ThreatConstants& k, float scale, Shields mayShield,
                 FreeArcTable* table) {
    const FortTuning& ft = TheFortTuning();
    // 1.
    const float rx = t.x - fort.x, rz = t.z - fort.z;
    const float distSq = rx * rx + rz * rz;
    if (distSq >= k.reachSq) return false;
    const float dist = std::sqrt(distSq);
    const float margin = dist - (t.radius * k.clearance * scale + fort.boundingRadius);
    // 2. Whether the fortress can still brake or turn away in time.
    const float cx = fort.velocityX - t.vx, cz = fort.velocityZ - t.vz;
    const float closing = std::sqrt(cx * cx + cz * cz) * t.speedFactor * scale;
    // Nothing closing in (0 / 0): the full capability.
    const float r = closing > 0.0f ? std::min(1.0f, std::fabs(fort.speed) / closing) : 1.0f;
    const float a = r * std::min(fort.thrustAcceleration * k.capability[0], fort.thrustDeceleration * k.capability[1]) /
                    scale;
    if (closing <= std::sqrt(std::max(0.0f, 2.0f * a * dist)) && margin >= 0.0f) return false;
    // 3.
    const float bearing = FastAtan2(rx, rz);
    const float half = FastAtan2(t.radius * k.angular * scale + fort.boundingRadius, dist);
    // 4. A nearer fortress in the way shields it; a threat whose relative
    // motion does not point at the fortress passes, unless it is already
    // too near.
    if (Shielded(fort, distSq, bearing, half, mayShield)) return false;
    const bool closingIn = (cx != 0.0f || cz != 0.0f) && Within(FastAtan2(cx, cz), bearing, half);
    if (!closingIn && margin >= 0.0f) return false;
    // 5.
    const float travel = TravelHeading(fort);
    const float back = AngleDifference(WrappedAngle(bearing + kPi), t.direction);
    const float ahead = AngleDifference(WrappedAngle(bearing), travel);
    uint32_t code = 0;
    if (back < 0.0f) code |= 0x2;
    if (std::fabs(back) > kHalfPi) code |= 0x1;
    if (ahead < 0.0f) code |= 0x8;
    if (std::fabs(ahead) > kHalfPi) code |= 0x4;
    if (std::fabs(fort.speed) > t.speed) code |= 0x10;
    const float wide = ft.DodgeHalfWidthWide(), narrow = ft.DodgeHalfWidthNarrow();
    const float before = DodgeSideTable[code] ? narrow : wide;
    const float after = DodgeSideTable[code] ? wide : narrow;
    BlockArcWrapped(travel - before, before + after, table);
    return true;
}

}  // namespace

int AvoidProjectiles(Fort* fort, float mode, FreeArcTable* table) {
    const float scale = AvoidanceScale(*fort, kAvoidProjectiles);
    // A scale of 0 or less would divide by zero: projectiles are not avoided.
    if (!(scale > 0.0f)) return 0;
    const FortTuning& ft = TheFortTuning();
    const ThreatConstants k{ft.ProjAvoidReachSq(), ft.ProjAvoidClearance(),
                            {ft.ProjAvoidCapability(0), ft.ProjAvoidCapability(1)}, ft.ProjAvoidAngular()};
    const bool ownShots = mode == 1.0f;
    int result = 0;
    for (const MovingObjectList& list : ActiveObjects) {
        for (const MovingObject* o = list.head; o; o = o->next) {
            if (o->dead || !o->type || !o->type->dodge) continue;
            if (o->firingFort == fort && !ownShots) continue;
            Threat t;
            t.x = o->position[0], t.z = o->position[2];
            t.vx = o->velocity[0], t.vz = o->velocity[2];
            t.radius = o->type->radius;
            t.speedFactor = o->type->dodgeSpeedFactor;
            t.direction = FastAtan2(t.vx, t.vz);
            t.speed = std::sqrt(t.vx * t.vx + t.vz * t.vz);
            if (DodgeThreat(*fort, t, k, scale, [](const Fort&) { return true; }, table)) result = 1;
        }
    }
    return result;
}

int AvoidForts(Fort* fort, float mode, FreeArcTable* table) {
    const float scale = AvoidanceScale(*fort, kAvoidForts);
    // A scale of 0 or less would divide by zero: fortresses are not avoided.
    if (!(scale > 0.0f)) return 0;
    const FortTuning& ft = TheFortTuning();
    const ThreatConstants k{ft.FortAvoidReachSq(), ft.FortAvoidClearance(),
                            {ft.FortAvoidCapability(0), ft.FortAvoidCapability(1)}, ft.FortAvoidAngular()};
    const bool sameTeamOnly = mode == 2.0f;
    const float rank = AvoidanceRank(*fort);
    int result = 0;
    for (const Fort* o = TheFortList.first; o; o = o->next) {
        if (o == fort) continue;
        if (sameTeamOnly && o->team != fort->team) continue;
        if (!(fort->kindFlags & kKindSeesEveryFort) && FortKindCloaked(o->kindFlags))
            continue;
        // An AI-driven fortress of lower rank (or equal rank and faster)
        // gives way itself.
        if (o->authoritative && (o->effectiveFlags & kFortScriptSteered)) {
            const float otherRank = AvoidanceRank(*o);
            if (otherRank < rank || (otherRank == rank && std::fabs(o->speed) > std::fabs(fort->speed))) continue;
        }
        Threat t;
        t.x = o->x, t.z = o->z;
        t.vx = o->velocityX, t.vz = o->velocityZ;
        t.radius = o->boundingRadius;
        t.direction = TravelHeading(*o);
        t.speed = std::fabs(o->speed);
        auto mayShield = [&](const Fort& third) {
            return &third != o && (!sameTeamOnly || third.team != fort->team);
        };
        if (DodgeThreat(*fort, t, k, scale, mayShield, table)) result = 1;
    }
    return result;
}

}  // namespace velmora
