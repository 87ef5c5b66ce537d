/*
 * Turns a script's order to approach, face or flank a target into a desired heading and speed, and
 * those into turn and thrust commands. The two SteerToward functions describe the target and hand
 * it to Steer, which lets a detour round colliders take over before it combines the primitives of
 * the mode. ChooseTurnAndThrust then reads the wishes and enable flags left in the fortress's ai
 * block, so it depends on an earlier steering call. The distance functions use the same link-graph
 * search as the detour.
 */
#include "script/ai_steering.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "script/script_vm.h"
#include "world/link_graph.h"
#include "world/mountain_shape_list.h"
#include "world/steering_obstacles.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr uint32_t kKindFlagNoTenfold = 1u << 21;
constexpr uint32_t kSteeringFlag = 0x200;
constexpr int kNearestLinkPoints = 9;
constexpr float kWaypointReach = 50.0f;
constexpr int32_t kRouteReplanTicks = 60;
constexpr int32_t kRouteReplanTicksNoPeriod = 8;
// A period written by a script may be anything; no real one comes near this.
constexpr int32_t kMaxPredictionSteps = 1024;
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707964f;


// The direction of travel toward (dx, dz): heading 0 looks along +z.
float Direction(float dx, float dz) { return WrappedAngle(FastAtan2(dx, dz)); }

float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// The target counts ten times as far (and the approach a tenth).
bool TenfoldRule(const Fort* a, const Fort* b) {
    // The two sides are read differently: a opts out with bit 21, b qualifies with bit 0 set and
    // bit 1 clear. Swapping the arguments can change the answer.
    return !(a->kindFlags & kKindFlagNoTenfold) && (b->kindFlags & 1u) && !(b->kindFlags & 2u);
}

float Measured(const Fort* measurer, float ax, float az, float bx, float bz) {
    // Route distance is used only when the measurer asks for it. Both ends are then taken at
    // flight height, so the objects' own heights play no part.
    if (!measurer || measurer->ai.routeDistanceFlag == 0) return GroundDistance(ax, az, bx, bz);
    const float h = TheFortTuning().FlightHeight();
    return RouteDistance(ax, h, az, bx, h, bz);
}

// ---------------------------------------------------------------- routes

// The link points nearest to a place, nearest first; -1 in empty slots.
struct NearPoints {
    std::array<int, kNearestLinkPoints> index;
    std::array<float, kNearestLinkPoints> distance{};
    std::array<bool, kNearestLinkPoints> clear{};
    int count = 0;
    int firstClear = -1;  // slot
};

NearPoints FindNearPoints(float x, float y, float z) {
    NearPoints near;
    near.index.fill(-1);
    std::array<float, kNearestLinkPoints> squared{};
    const uint32_t n = std::min<uint32_t>(LinkGraph.pointCount, uint32_t(LinkGraph.points.size()));
    for (uint32_t k = 0; k < n; ++k) {
        const WorldObject* p = LinkGraph.points[k];
        if (!p) continue;
        const float dx = p->position[0] - x, dz = p->position[2] - z;
        const float d2 = dx * dx + dz * dz;
        // An equal distance goes after the points already kept.
        int slot = near.count;
        while (slot > 0 && squared[slot - 1] > d2) --slot;
        // Slot nine means the point is no nearer than the nine already kept.
        if (slot >= kNearestLinkPoints) continue;
        // While there is room the shift opens a new slot at the end; once full it starts at slot 8
        // and overwrites the farthest point.
        const int last = std::min(near.count, kNearestLinkPoints - 1);
        for (int s = last; s > slot; --s) {
            squared[s] = squared[s - 1];
            near.index[s] = near.index[s - 1];
        }
        squared[slot] = d2;
        near.index[slot] = int(k);
        if (near.count < kNearestLinkPoints) ++near.count;
    }
    const float h = TheFortTuning().FlightHeight();
    const float from[3] = {x, y, z};
    for (int s = 0; s < near.count; ++s) {
        const WorldObject* p = LinkGraph.points[near.index[s]];
        const float to[3] = {p->position[0], h, p->position[2]};
        near.distance[s] = std::sqrt(squared[s]);
        // The collider test runs only for the points kept, not for the whole graph. Since the
        // slots are sorted, firstClear is the nearest visible point.
        near.clear[s] = !AnyColliderHitsSegment(from, to);
        if (near.clear[s] && near.firstClear < 0) near.firstClear = s;
    }
    return near;
}

// Whether the graph leads from point i to point j; an entry outside the
// graph (a damaged table) is no route.
bool Connected(int i, int j, float* length) {
    const uint32_t n = LinkGraph.pointCount;
    if (i < 0 || j < 0 || uint32_t(i) >= n || uint32_t(j) >= n) return false;
    if (i == j) {
        *length = 0.0f;
        return true;
    }
    // The tables have one row per destination and one column per start: with 10 points, going from
    // 3 to 7 reads entry 73.
    const size_t at = size_t(j) * n + size_t(i);
    if (at >= LinkGraph.nextHop.size() || at >= LinkGraph.distance.size()) return false;
    const uint8_t hop = LinkGraph.nextHop[at];
    // A hop back to the start itself, or one beyond the points, marks an unreachable pair; length
    // is then left untouched.
    if (hop == uint8_t(i) || hop >= n) return false;
    *length = LinkGraph.distance[at];
    return true;
}

struct RoutePlan {
    bool found = false;
    float length = 0.0f;
    int aSlot = -1, bSlot = -1;
};

void Consider(RoutePlan& best, const NearPoints& a, int sa, const NearPoints& b, int sb) {
    float between = 0.0f;
    if (!Connected(a.index[sa], b.index[sb], &between)) return;
    // The whole trip counts, not just the graph part: 40 to the first point, 200 between and 30
    // from the last make 270.
    const float length = a.distance[sa] + between + b.distance[sb];
    if (best.found && !(length < best.length)) return;  // the first shortest wins
    best = RoutePlan{true, length, sa, sb};
}

RoutePlan ChooseRoute(const NearPoints& a, const NearPoints& b) {
    RoutePlan best;
    // Hidden points are used only for an end that sees none, and then just its nearest one stands
    // in. With visible points at both ends, up to 81 pairs are compared.
    const bool anyA = a.firstClear >= 0, anyB = b.firstClear >= 0;
    if (anyA && anyB) {
        for (int i = 0; i < a.count; ++i)
            for (int j = 0; j < b.count; ++j)
                if (a.clear[i] && b.clear[j]) Consider(best, a, i, b, j);
    } else if (anyA && b.count > 0) {
        for (int i = 0; i < a.count; ++i)
            if (a.clear[i]) Consider(best, a, i, b, 0);
    } else if (anyB && a.count > 0) {
        for (int j = 0; j < b.count; ++j)
            if (b.clear[j]) Consider(best, a, 0, b, j);
    } else if (a.count > 0 && b.count > 0) {
        Consider(best, a, 0, b, 0);
    }
    return best;
}

// ------------------------------------------------------------- primitives

struct Target {
    float x = 0.0f, z = 0.0f;
    float heading = 0.0f;         // its heading, or the point's facing
    float travelHeading = 0.0f;
    float vx = 0.0f, vz = 0.0f;   // its speed vector
    float speed = 0.0f;
    bool isFort = false;
    bool tenfold = false;
};

float DistanceTo(const Fort& f, const Target& t) {
    const float d = GroundDistance(f.x, f.z, t.x, t.z);
    return t.tenfold ? d * 0.1f : d;
}

float BrakingSpeed(const Fort& f, float distance) {
    // This is the speed from which the scaled deceleration stops within the distance, v =
    // sqrt(2ad): 0.5 over 100 units gives 10. The absolute value keeps the root real inside the
    // standoff; callers add the sign.
    return std::sqrt(2.0f * f.thrustDeceleration * f.ai.thrustGain * std::fabs(distance));
}

bool InBand(const Fort& f, float d) {
    const float standoff = f.ai.standoffDistance;
    // d is already the distance less the standoff, so this compares the distance with the limits.
    // With standoff 100 and limits 80 and 130, distance 120 gives d = 20, below 30, and passes;
    // distance 70 gives -30, below -20, and fails.
    return d >= 0.0f ? d < f.ai.farLimit - standoff : d >= f.ai.nearLimit - standoff;
}

// Turns a goal that points backwards round, with the speed negated.
void ReverseWhenBehind(Fort& f, float reference) {
    // A goal 135 degrees off the reference becomes one 45 degrees off on the other side, driven in
    // reverse. The velocity is the same, with less turning.
    if (std::fabs(AngleDifference(reference, f.ai.desiredHeading)) >= kHalfPi) {
        f.ai.desiredHeading = WrappedAngle(f.ai.desiredHeading + kPi);
        f.ai.desiredSpeed = -f.ai.desiredSpeed;
    }
}

bool Approach(Fort& f, const Target& t) {
    const float used = DistanceTo(f, t);
    const float d = used - f.ai.standoffDistance;
    // Inside the standoff d is negative, and so is the speed, which backs the fortress away.
    const float speed = BrakingSpeed(f, d) * Sign(d);
    const float bearing = WrappedAngle(Direction(t.x - f.x, t.z - f.z) + f.ai.headingOffset);
    if (!t.isFort) {
        f.ai.desiredHeading = bearing;
        f.ai.desiredSpeed = speed;
        return InBand(f, d);
    }
    // The closing speed is added to the target's own velocity. At exactly the standoff distance
    // the closing part is zero and the fortress simply keeps pace.
    float vx = t.vx, vz = t.vz;
    if (used != 0.0f) {  // no direction toward a target on top of the Fort
        vx += speed * (t.x - f.x) / used;
        vz += speed * (t.z - f.z) / used;
    }
    f.ai.desiredSpeed = std::sqrt(vx * vx + vz * vz);
    f.ai.desiredHeading = (vx != 0.0f || vz != 0.0f) ? Direction(vx, vz) : bearing;
    ReverseWhenBehind(f, bearing);
    return InBand(f, d);
}

bool Face(Fort& f, const Target& t, bool lastTowardFort) {
    f.ai.desiredHeading = WrappedAngle(Direction(t.x - f.x, t.z - f.z) + f.ai.headingOffset);
    // Replaces the speed left by an earlier step with the target's, negated when the fortress
    // points against the target's travel. For a point, or in mode 1, the speed set before stays.
    if (lastTowardFort) {
        f.ai.desiredSpeed = std::fabs(t.speed);
        if (std::fabs(AngleDifference(f.heading, t.travelHeading)) >= kHalfPi) f.ai.desiredSpeed = -f.ai.desiredSpeed;
    }
    return std::fabs(AngleDifference(f.ai.desiredHeading, f.heading)) < f.ai.headingTolerance;
}

bool Flank(Fort& f, const Target& t) {
    const float a = WrappedAngle(t.heading + f.ai.flankAngle);
    // The cosine shifted by a quarter turn serves as the sine. With heading 0 along +z, a flank
    // angle of pi/2 and a standoff of 100 put the wanted place 100 units to +x of the target.
    const float sinA = FastCos(a - kHalfPi), cosA = FastCos(a);
    const float px = t.x + f.ai.standoffDistance * sinA;
    const float pz = t.z + f.ai.standoffDistance * cosA;
    const float e = AngleDifference(Direction(f.x - t.x, f.z - t.z), a);
    float length = GroundDistance(f.x, f.z, px, pz);
    if (t.tenfold) length *= 0.1f;
    float vx = 0.0f, vz = 0.0f;
    // A quarter turn or more away from the wanted side, a straight line could run through the
    // target, so the course is set at right angles to it until the fortress has come round.
    if (std::fabs(e) >= kHalfPi) {
        // Circle the target: across the line to it.
        const float ox = t.x - f.x, oz = t.z - f.z;
        const float norm = std::sqrt(ox * ox + oz * oz);
        if (norm != 0.0f) {
            const float turn = e < 0.0f ? 1.0f : -1.0f;
            const float speed = BrakingSpeed(f, norm);
            vx = turn * oz / norm * speed;
            vz = -turn * ox / norm * speed;
        }
    } else if (length != 0.0f) {
        const float speed = BrakingSpeed(f, length);
        vx = (px - f.x) / length * speed;
        vz = (pz - f.z) / length * speed;
    }
    vx += t.vx;
    vz += t.vz;
    f.ai.desiredSpeed = std::sqrt(vx * vx + vz * vz);
    if (vx != 0.0f || vz != 0.0f) f.ai.desiredHeading = Direction(vx, vz);
    // The reference is the fortress's own heading, not the bearing to the target as in Approach,
    // so it travels with whichever end needs less turning.
    ReverseWhenBehind(f, f.heading);
    return std::fabs(e) < f.ai.flankTolerance;
}

// ---------------------------------------------------------------- detours

// Plans and follows a detour round the colliders; true while it steers.
bool FollowDetour(Fort& f, float gx, float gz) {
    if (SteeringBoxes.empty() && MountainShapeList.empty()) return false;
    FortAiSteering& ai = f.ai;
    // Near the goal's own link point with the goal still hidden, the next
    // hop is that point itself: stopping within reach of it (as at every
    // other waypoint) would leave the fortress there for ever. It keeps
    // approaching the point and plans again at every call, until the goal
    // comes into view.
    bool keepApproaching = false;
    if (ai.routeCountdown > 0) {
        --ai.routeCountdown;
    } else {
        // A period of 4 lets 15 calls reuse the waypoint before the next plan; a period above 60
        // plans at every call.
        ai.routeCountdown = ai.period != 0 ? kRouteReplanTicks / ai.period : kRouteReplanTicksNoPeriod;
        // Cleared before the view is tested, so a goal in plain sight, or an empty graph, ends the
        // detour and normal steering resumes.
        ai.routeWaypoint = nullptr;
        const float h = TheFortTuning().FlightHeight();
        const float from[3] = {f.x, h, f.z}, to[3] = {gx, h, gz};
        if (AnyColliderHitsSegment(from, to) && !LinkGraph.Empty()) {
            const NearPoints a = FindNearPoints(f.x, h, f.z);
            const NearPoints b = FindNearPoints(gx, h, gz);
            if (a.count > 0 && b.count > 0) {
                const RoutePlan plan = ChooseRoute(a, b);
                // Without a connected route the nearest link points at both ends are used instead.
                const int sa = plan.found ? plan.aSlot : 0;
                const int sb = plan.found ? plan.bSlot : 0;
                int point = a.index[sa];
                // Standing at a visible entry point already, the fortress aims for the next hop.
                // The bounds are checked again because slots taken without a plan never went
                // through Connected.
                if (a.distance[sa] < kWaypointReach && a.clear[sa]) {
                    keepApproaching = point == b.index[sb];
                    const uint32_t n = LinkGraph.pointCount;
                    const size_t at = size_t(b.index[sb]) * n + size_t(point);
                    if (at < LinkGraph.nextHop.size() && LinkGraph.nextHop[at] < n) point = LinkGraph.nextHop[at];
                }
                ai.routeWaypoint = LinkGraph.points[point];
                if (keepApproaching) ai.routeCountdown = 0;
            }
        }
    }
    WorldObject* w = ai.routeWaypoint;
    if (!w) return false;
    const float standoff = ai.standoffDistance, nearLimit = ai.nearLimit, offset = ai.headingOffset;
    // Approach reads these from the ai block, so they are zeroed to aim straight at the waypoint,
    // then put back for the script's real target.
    ai.standoffDistance = ai.nearLimit = ai.headingOffset = 0.0f;
    ai.farLimit = kWaypointReach;
    Target t;
    t.x = w->position[0];
    t.z = w->position[2];
    Approach(f, t);
    ai.standoffDistance = standoff;
    ai.nearLimit = nearLimit;
    ai.headingOffset = offset;
    if (!keepApproaching && GroundDistance(f.x, f.z, w->position[0], w->position[2]) < kWaypointReach) {
        // Clearing the enables makes ChooseTurnAndThrust leave the zero commands alone, and the
        // zero countdown makes the next call plan the onward leg.
        ai.turnEnable = ai.thrustEnable = 0;
        ai.turnCommand = ai.thrustCommand = 0;
        ai.routeCountdown = 0;
    }
    return true;
}

uint32_t Steer(Fort& f, uint32_t mode, const Target& t) {
    // The defaults are to hold the heading and stand still. They must precede the detour, which
    // may clear the enables on reaching a waypoint.
    f.ai.desiredSpeed = 0.0f;
    f.ai.desiredHeading = f.heading;
    f.ai.turnEnable = 1;
    f.ai.thrustEnable = 1;
    if (FollowDetour(f, t.x, t.z)) return 0;
    const bool fort = t.isFort;
    switch (mode) {
    case 1: return Face(f, t, false);
    case 2: return Flank(f, t);
    // Each later step runs only once the one before it reports success, and may then overwrite its
    // heading and speed. The result is 1 only when all steps of the mode hold in the same call.
    case 3: return Flank(f, t) && Face(f, t, fort);
    case 4: return Approach(f, t);
    case 5: return Approach(f, t) && Face(f, t, fort);
    case 6: return Approach(f, t) && Flank(f, t);
    case 7: return Approach(f, t) && Flank(f, t) && Face(f, t, fort);
    default: return 0;
    }
}

// ----------------------------------------------------------- turn, thrust

float TurnRateError(const Fort& f, float headingError, float rate, float g) {
    // The wanted rate is the fastest from which g can still stop the turn at the goal, capped at
    // the maximum. The result is how far the given rate is from it.
    const float wanted = std::min(std::sqrt(2.0f * std::fabs(headingError) * g), f.maxTurnRate) * Sign(headingError);
    return std::fabs(wanted - rate);
}

float PredictTurnError(const Fort& f, int command, float g) {
    const int steps = std::clamp(f.ai.period, 0, kMaxPredictionSteps);
    const float minRate = TheFortTuning().TurnThreshold();
    float heading = f.heading, rate = f.turnRate;
    for (int i = 0; i < steps; ++i) {
        float torque = f.baseTurnTorque;
        if (command & 1) torque -= g;
        if (command & 2) torque += g;
        // At the rate limit, torque that would push further is dropped, while torque that slows
        // the turn still works.
        if ((rate >= f.maxTurnRate && torque > 0.0f) || (rate <= -f.maxTurnRate && torque < 0.0f)) torque = 0.0f;
        if (std::fabs(rate) >= minRate) rate -= f.turnDamping * rate;
        else rate = 0.0f;
        // The heading moves by the mean of the rates before and after the torque: rate 0.02 with
        // torque 0.01 turns 0.025 and leaves a rate of 0.03.
        heading = WrappedAngle(heading + (torque + 2.0f * rate) / 2.0f);
        rate += torque;
    }
    return TurnRateError(f, AngleDifference(heading, f.ai.desiredHeading), rate, g);
}

}  // namespace

float RouteDistance(float ax, float ay, float az, float bx, float by, float bz) {
    const float straight = GroundDistance(ax, az, bx, bz);
    // Each case without a usable detour falls back to the ground distance, so callers get a length
    // even when the graph offers no route.
    if (LinkGraph.Empty()) return straight;
    const float a[3] = {ax, ay, az}, b[3] = {bx, by, bz};
    if (!AnyColliderHitsSegment(a, b)) return straight;
    const RoutePlan plan = ChooseRoute(FindNearPoints(ax, ay, az), FindNearPoints(bx, by, bz));
    return plan.found ? plan.length : straight;
}

float DistanceFortToFort(uint8_t function, const Fort* a, const Fort* b) {
    if (function != 0 || !a || !b) return 0.0f;
    // The tenfold rule comes first, so such a pair is measured straight even when the measurer
    // asks for routes.
    if (TenfoldRule(a, b)) return 10.0f * GroundDistance(a->x, a->z, b->x, b->z);
    return Measured(a, a->x, a->z, b->x, b->z);
}

float DistanceFortToObject(uint8_t function, const Fort* a, const WorldObject* b) {
    if (function != 0 || !a || !b) return 0.0f;
    return Measured(a, a->x, a->z, b->position[0], b->position[2]);
}

float DistanceObjectToFort(uint8_t function, const WorldObject* a, const Fort* b) {
    if (function != 0 || !a || !b) return 0.0f;
    // The fortress is the measurer although it comes second; its flag decides between route and
    // straight line.
    return Measured(b, a->position[0], a->position[2], b->x, b->z);
}

float DistanceObjectToObject(uint8_t function, const WorldObject* a, const WorldObject* b, const Fort* flagFort) {
    if (function != 0 || !a || !b) return 0.0f;
    return Measured(flagFort, a->position[0], a->position[2], b->position[0], b->position[2]);
}

uint32_t SteerTowardFort(Fort* fort, uint32_t mode) {
    // With no target nothing in the ai block changes, so earlier wishes and commands stay in
    // force.
    if (!fort || !fort->scriptMachine || !fort->scriptMachine->targetFort) return 0;
    const Fort* b = fort->scriptMachine->targetFort;
    Target t;
    t.x = b->x;
    t.z = b->z;
    t.heading = b->heading;
    t.travelHeading = b->travelHeading;
    t.vx = b->velocityX;
    t.vz = b->velocityZ;
    t.speed = b->speed;
    t.isFort = true;
    t.tenfold = TenfoldRule(fort, b);
    return Steer(*fort, mode, t);
}

uint32_t SteerTowardPoint(Fort* fort, uint32_t mode, const float point[3], float facing) {
    if (!fort || !point) return 0;
    Target t;
    t.x = point[0];
    t.z = point[2];
    // The facing matters only to flanking, which measures its angle from it. The target's velocity
    // stays zero, and the height of the point is not used.
    t.heading = facing;
    return Steer(*fort, mode, t);
}

void ChooseTurnAndThrust(Fort* fort) {
    if (!fort || !(fort->effectiveFlags & kSteeringFlag)) return;
    Fort& f = *fort;
    FortAiSteering& ai = f.ai;
    if (ai.turnEnable) {
        const float e = AngleDifference(f.heading, ai.desiredHeading);
        const float g = f.turnAcceleration * ai.turnGain;
        const float wanted = std::min(std::sqrt(2.0f * std::fabs(e) * g), f.maxTurnRate) * Sign(e);
        // Command 1 lowers the turn rate and 2 raises it, matching the bits in PredictTurnError.
        int command = wanted - f.turnRate <= 0.0f ? 1 : 2;
        // The command is dropped when coasting through the period would end nearer the ideal rate,
        // which avoids overshooting; a tie keeps the command.
        if (PredictTurnError(f, command, g) > PredictTurnError(f, 0, g)) command = 0;
        ai.turnCommand = command;
    }
    if (!ai.thrustEnable) return;
    ai.thrustCommand = 0;
    // While turning is enabled, thrust waits until the heading error is within tolerance, and the
    // zero set above means coasting meanwhile.
    if (ai.turnEnable && std::fabs(AngleDifference(f.heading, ai.desiredHeading)) >= ai.thrustHeadingTolerance) return;
    const float s = ai.desiredSpeed - f.speed;
    const float period = float(ai.period);
    // Thrust needs a gap of at least half of what one period of it would change: with period 10
    // and acceleration 0.2 that is 1, so a gap of 0.9 is left alone.
    if (s >= 0.0f && std::fabs(s) >= period * f.thrustAcceleration * 0.5f) ai.thrustCommand = 1;
    else if (s < 0.0f && std::fabs(s) >= period * f.thrustDeceleration * 0.5f) ai.thrustCommand = 2;
}

}  // namespace velmora
