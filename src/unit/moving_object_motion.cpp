// Motion of moving objects: the per-tick update, the twelve motion kinds,
// the fragments they burst into, and the aiming of seeking objects.
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "game/game_clock.h"
#include "game/game_limits.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "platform/debug/call_trace.h"
#include "platform/trig/fast_trig.h"
#include "render/model/model_parameter_unit.h"
#include "render/fog/fog_controller.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPiF = 6.28318531f;
constexpr int kFragmentType = 1;
constexpr int kBurstFragmentCount = 6;
constexpr int kRollBurstCount = 16;
constexpr int kRollBurstType = 5;
constexpr int kDecoyKind = 5;
constexpr int kTurretOrientedKind = 43;
constexpr int kBurstingKind = 57;
// Floor for the divisor of the pull, so that the force cannot grow without limit as the distance
// nears zero.
constexpr float kMinPullDistance = 5.0f;
// Longest wait in ticks between two aims of a seeking object, which bounds how stale its course
// can get.
constexpr float kMaxSeekCountdown = 20.0f;
constexpr uint32_t kFortFlies = kFortDrawn;
constexpr uint32_t kFortSteering = kFortMayFly;

float Ground() { return TheFortTuning().GroundLevel(); }
float FortBase() { return TheFortTuning().FlightHeight(); }

int Sign(float v) { return v > 0.0f ? 1 : v < 0.0f ? -1 : 0; }

// Into [-pi, pi) in one step: a prediction time from data may be huge or
// infinite, and an angle that is not finite has no direction (0).
float WrapPi(float a) {
    if (!std::isfinite(a)) return 0.0f;
    // The remainder already lies within half a turn of zero, so one correction at either end is
    // enough. An angle of 3.5 becomes about -2.783.
    a = std::remainder(a, kTwoPiF);
    if (a >= kPi) a -= kTwoPiF;
    if (a < -kPi) a += kTwoPiF;
    return a;
}

// Band code against level L: 0 rise, 1/3 fall, 2 land.
int Band(float y, float y0, float level) { return (y > level ? 1 : 0) + (y0 > level ? 2 : 0); }

// Gravity is stored as a positive number and subtracted, so a larger value falls faster.
void Fall(MovingObject* o) { o->velocity[1] -= o->gravity; }

// Rise, fall or land against the level with a landing bounce factor.
void RiseFallLand(MovingObject* o, float level, float bounce) {
    switch (Band(o->position[1], o->previousPosition[1], level)) {
        // Neither position is above the level, so half of gravity is added as lift and the object
        // climbs back out while losing 5% of its horizontal speed per tick.
        case 0:
            o->velocity[0] *= 0.95f;
            o->velocity[2] *= 0.95f;
            o->velocity[1] += 0.5f * o->gravity;
            break;
        case 2:
            o->velocity[0] *= bounce;
            o->velocity[2] *= bounce;
            o->velocity[1] *= -bounce;
            o->position[1] = level;
            // A rebound no stronger than one tick of gravity is cut to exactly zero, which
            // Airborne relies on. With bounce 0.3 and gravity 0.1, a fall of -2 rebounds at 0.6,
            // while -0.3 gives 0.09 and stops.
            if (o->velocity[1] <= o->gravity) o->velocity[1] = 0.0f;
            break;
        default:
            Fall(o);
            break;
    }
}

// Resting needs a vertical velocity of exactly zero and a height within 1 of the ground, so an
// object lying slightly off the level is not thrown back into flight.
bool Airborne(const MovingObject* o) {
    return o->velocity[1] != 0.0f || std::fabs(o->position[1] - Ground()) > 1.0f;
}

// The horizontal offset from the object to a point and its length.
float Offset(const MovingObject* o, float x, float z, float* dx, float* dz) {
    *dx = x - o->position[0];
    *dz = z - o->position[2];
    return std::sqrt(*dx * *dx + *dz * *dz);
}

void ApplyPull(MovingObject* o) {
    o->velocity[0] = o->force[0] + 0.9f * o->velocity[0];
    o->velocity[2] = o->force[1] + 0.9f * o->velocity[2];
}

// Kind 3: towards every flying fortress within the fog's view range.
void PullTowardsForts(MovingObject* o) {
    o->force[0] = o->force[1] = 0.0f;
    const float range = FogControllerFarDistance();
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (!(f->effectiveFlags & kFortFlies)) continue;
        float dx, dz;
        const float d = Offset(o, f->x, f->z, &dx, &dz);
        // A fortress exactly overhead gives no direction, and dividing by its distance would fail.
        if (d == 0.0f || d >= range) continue;
        // The pull fades with distance but is constant inside the minimum. If attraction times the
        // type's pull is 10, it is 0.5 at distance 20 and 2 at distance 2.
        const float pull = f->attraction * o->type->pull / std::fmax(d, kMinPullDistance);
        o->force[0] += dx / d * pull;
        o->force[1] += dz / d * pull;
    }
}

// Kinds 5 and 12: towards hostile fortresses and decoys; true when
// something pulled.
// Kind 5 weighs a fortress by (offset / m) / m, kind 12 (`unitPull`) by
// its direction / m.
bool PullTowardsHostiles(MovingObject* o, float reach, float decoyFactor, bool decoysMustBeHostile,
                         bool unitPull) {
    o->force[0] = o->force[1] = 0.0f;
    bool found = false;
    const float strength = o->type->pull;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (!(f->effectiveFlags & kFortFlies) || !IsHostile(o->shooterId, f->ownId)) continue;
        float dx, dz;
        const float d = Offset(o, f->x, f->z, &dx, &dz);
        if (d >= reach) continue;
        const float m = std::fmax(d, kMinPullDistance);
        // The two weightings agree from distance 5 outwards and differ inside it. With strength 10
        // at distance 2, the unit form pulls with 2 and the other with 0.8, which fades to nothing
        // at the centre and so needs no zero check.
        if (unitPull) {
            if (d > 0.0f) {
                o->force[0] += dx / d * strength / m;
                o->force[1] += dz / d * strength / m;
            }
        } else {
            o->force[0] += dx / m * strength / m;
            o->force[1] += dz / m * strength / m;
        }
        found = true;
    }
    for (MovingObject* p = ActiveObjects[kProjectilePool].head; p; p = p->next) {
        // The seeker may itself be of the decoy kind, so it has to skip itself in the list.
        if (p == o || !p->type || p->type->kind != kDecoyKind) continue;
        if (decoysMustBeHostile && !IsHostile(o->shooterId, p->shooterId)) continue;
        float dx, dz;
        const float m = std::fmax(Offset(o, p->position[0], p->position[2], &dx, &dz), kMinPullDistance);
        // The distance compared here is already raised to the minimum, unlike the fortress test
        // above, so a reach of 5 or less excludes all decoys.
        if (m >= reach) continue;
        o->force[0] += dx / m * strength * decoyFactor / m;
        o->force[1] += dz / m * strength * decoyFactor / m;
        found = true;
    }
    // True means that something was in reach, not that the force is non-zero: opposite pulls can
    // cancel out.
    return found;
}

// Kind 12: parameter 3 turns towards the course, the shorter way.
void TurnToCourse(MovingObject* o) {
    const float vx = o->velocity[0], vz = o->velocity[2];
    // Near standstill the course has no dependable direction, so the parameter keeps its last
    // value.
    if (vx * vx + vz * vz <= 0.001f) return;
    float heading = std::atan2(vx, vz) / kTwoPiF;
    if (heading < 0.0f) heading += 1.0f;
    float& p = o->modelParameters[3];
    // Both values are fractions of a full turn. From 0.05 to 0.95 the difference of 0.9 becomes
    // -0.1, the short way through zero.
    float d = heading - p;
    if (d > 0.5f) d -= 1.0f;
    if (d < -0.5f) d += 1.0f;
    // No difference exceeds half a turn, so the limit of 5 lets a young object snap to its course
    // at once. From age 20 it turns by at most 0.01, or 3.6 degrees, per tick.
    const float limit = o->age < 20 ? 5.0f : 0.01f;
    if (d > limit) d = limit;
    if (d < -limit) d = -limit;
    p += d;
    if (p < 0.0f) p += 1.0f;
    if (p > 1.0f) p -= 1.0f;
}

// Kinds 8 and 21: parameters 1 and 2 follow the flight's pitch and heading.
void OrientAlongFlight(MovingObject* o) {
    const float vx = o->velocity[0], vy = o->velocity[1], vz = o->velocity[2];
    float h = std::atan2(vx, vz) / kTwoPiF;
    if (h < 0.0f) h += 1.0f;
    // Adding 1 to a tiny negative fraction can round to exactly 1, which must fold back to 0.
    if (h >= 1.0f) h -= 1.0f;
    float p2 = 1.0f - h;
    // Reverses the sense of the heading and shifts it by half a turn, staying within one turn: a
    // heading of 0.25 gives 0.75 and then 0.25.
    p2 += p2 < 0.5f ? 0.5f : -0.5f;
    // Pitch as a fraction of a right angle: 1 is straight up, 0 level and -1 straight down.
    const float q = 2.0f * std::atan2(vy, std::sqrt(vx * vx + vz * vz)) / kPi;
    const float p = p2;
    // Mirroring the upper half before and after the scaling makes a steep flight draw the
    // parameter towards the nearer end, 0 or 1. At level flight it is unchanged.
    if (p > 0.5f) p2 = 1.0f - p2;
    p2 = p2 - std::fabs(q) * p2;
    if (p > 0.5f) p2 = 1.0f - p2;
    o->modelParameters[2] = p2;
    // Level flight gives 0.25, straight up 0 and straight down 0.5.
    o->modelParameters[1] = 0.25f - 0.25f * q;
}

// Type kind 43: the turret's aim of the launching unit.
void OrientLikeTurret(MovingObject* o) {
    // A zero in parameter 1 switches this orientation off, leaving both parameters as they are.
    if (o->modelParameters[1] == 0.0f) return;
    // The launcher may be gone: only a unit launcher on a fortress counts.
    if (o->launcher.kind != kTargetUnit || !o->launcher.reference) return;
    const FortUnit* unit = static_cast<const FortUnit*>(o->launcher.reference);
    if (!unit->fort || !unit->type) return;
    // The turret's own aim: its facing turned by what its part holds.
    const float w = WrapPi(unit->fort->heading + unit->type->modelAngleOffset + unit->type->aimAngleOffset +
                           unit->facing + unit->turretTurn);
    // Maps the half-open range from -pi to pi onto 0 to 1, so an aim of 0 becomes 0.5.
    o->modelParameters[1] = (w + kPi) / kTwoPiF;
    o->modelParameters[2] = ModelParameterUnit(o->model) * 3.5f;
}

// The object is marked dead even if the fragment type is unknown or the pool runs out, so it may
// end with fewer than six fragments or none.
void BurstIntoFragments(MovingObject* o) {
    const ProjType* fragment = ProjTypeAt(kFragmentType);
    for (int i = 0; i < kBurstFragmentCount && fragment; ++i) {
        MovingObject* f = MovingObject::LaunchChild(&FreeObjects[kProjectilePool], fragment, o, o->position);
        if (!f) break;
        for (int k = 0; k < 3; ++k) f->velocity[k] = o->velocity[k];
        f->gravity = o->gravity;
        // Adds a random sideways speed from -1 to 1 in steps of 0.001. The unsigned cast keeps the
        // remainder from going negative.
        f->velocity[0] += float(int(uint32_t(GameRand()) % 2001u) - 1000) / 1000.0f;
        f->velocity[2] += float(int(uint32_t(GameRand()) % 2001u) - 1000) / 1000.0f;
    }
    o->dead = 1;
}

// Assigns the whole flag word, so any launch flag outside the resting set is lost on touching
// down.
void SetResting(MovingObject* o) {
    o->flags = kObjectRestingFlags;
    o->position[1] = Ground();
}

// Bounce of kinds 6 and 9.
void BounceLow(MovingObject* o) {
    o->flags = kObjectRestingFlags;
    o->position[1] = Ground();
    o->velocity[1] *= -0.4f;
    o->velocity[0] *= 0.4f;
    o->velocity[2] *= 0.4f;
    if (o->velocity[1] <= o->gravity) o->velocity[1] = 0.0f;
}

// The seek time of a horizontal distance; 0 without a seek speed, at
// least one tick otherwise.
float SeekTime(float distance, float seekSpeed) {
    // Written as a negated comparison so that a speed that is not a number also gives 0. The
    // one-tick floor keeps a velocity of offset over time from overshooting: distance 30 at speed
    // 60 takes 1 tick, not 0.5.
    if (!(seekSpeed > 0.0f)) return 0.0f;
    return std::fmax(distance / seekSpeed, 1.0f);
}

}  // namespace

uint32_t CheckTickNow() { return TheGameClock.tickCounter + TickIndex; }

bool ScheduleDue(CheckSchedule* s, uint32_t now) {
    // The signed difference stays right when the tick counter wraps: next 0xFFFFFFFE and now 1
    // differ by 3, which is due. The two must lie less than half the counter's range apart.
    if (int32_t(now - s->next) < 0) return false;
    if (s->period == 0) {
        s->next = now + 1;
        return true;
    }
    const uint32_t lag = now - s->next;
    // Missed periods are skipped rather than made up, and the rhythm is kept. With period 10 and
    // next 100, a check at 135 is due once and moves next to 140.
    if (lag > s->period) s->next += (lag / s->period + 1) * s->period;
    else s->next += s->period;
    return true;
}

void MovingObject::Update() {
    ++ProcessedObjectCount;
    TraceCall("MovingObject::Update", this);
    if (!type) return;
    // Must come before the move: the landing tests compare the old height with the new one to tell
    // a fall through the level from lying on it.
    for (int k = 0; k < 3; ++k) previousPosition[k] = position[k];
    previousVerticalVelocity = velocity[1];
    if (local) Simulate();
    else ApplyUnitNetState(this, TickIndex);
    // An object that leaves the world ends there: nothing of the game is
    // outside it (an object carried by a fortress keeps a place of the
    // fortress's frame, which is nearer still).
    if (!InsideWorld(position)) dead = 1;
    // Motion is sent once, on the last tick of the batch: with 3 ticks only index 2 sends. This
    // follows the world check, so an object that has just left is already marked dead.
    if (IsNetworkGame() && local && TickIndex + 1 >= TheGameClock.ticks) SendUnitMotion(this);
}

// The position moves first, with the velocity left by the previous tick. Whatever the cases do to
// the velocity shows in the position one tick later.
void MovingObject::Simulate() {
    for (int k = 0; k < 3; ++k) position[k] += velocity[k];
    const ProjType* t = type;
    const float g = gravity;
    switch (t->motionKind) {
        case 1: {
            const int before = Sign(velocity[1]);
            Fall(this);
            if (t->kind == kTurretOrientedKind) OrientLikeTurret(this);
            // The sign changes when the climb ends, so the object bursts at its highest point. A
            // step from 0.1 to 0 already counts, as does the first fall from a standing start.
            if (t->kind == kBurstingKind && Sign(velocity[1]) != before) BurstIntoFragments(this);
            break;
        }
        case 3:
            if (Airborne(this)) {
                RiseFallLand(this, Ground(), 0.3f);
            } else {
                position[1] = Ground();
                // Only the search for fortresses is limited by the schedule; ApplyPull runs on
                // every grounded tick with the force found last.
                if (ScheduleDue(&pull, TickTimeNow())) PullTowardsForts(this);
                ApplyPull(this);
            }
            break;
        case 4:
            RiseFallLand(this, Ground(), 0.3f);
            break;
        case 5:
            if (Airborne(this)) {
                RiseFallLand(this, Ground(), 0.3f);
            } else {
                SetResting(this);
                // The reach is unlimited and decoys need not be hostile, so an object can be drawn
                // off by a decoy of its own side, at half strength.
                if (ScheduleDue(&pull, TickTimeNow())) PullTowardsHostiles(this, INFINITY, 0.5f, false, false);
                ApplyPull(this);
            }
            break;
        case 6:
            // Three states follow: falling or still rising, rolling with no vertical speed, and
            // landing with a downward speed. BounceLow has to reach exactly zero for the roll to
            // begin.
            if (position[1] > Ground() || velocity[1] > 0.0f) {
                Fall(this);
            } else if (velocity[1] == 0.0f) {
                flags = kObjectRestingFlags;
                // Without gravity the object stays on the ground while it rolls and loses 3% of
                // its speed per tick.
                gravity = 0.0f;
                position[1] = Ground();
                velocity[0] *= 0.97f;
                velocity[2] *= 0.97f;
                // It bursts at its type's lifetime (not the launch's, which a
                // fortress may lengthen); a lifetime of 0 never bursts.
                if (t->lifetime != 0 && age >= int32_t(t->lifetime) && local)
                    SpawnFragmentRing(kRollBurstCount, kRollBurstType, 1.0f, 0, 0);
            } else {
                BounceLow(this);
            }
            break;
        // Phase 0 climbs at launch speed without gravity, phase 1 flies to the target, phase 2
        // flies to the chosen hex and phase 3 falls.
        case 7:
            switch (phase) {
                case 0:
                    if (position[1] >= FortBase() + t->climb) {
                        // Without a hex choice the object skips the seeking and starts falling at
                        // once.
                        phase = t->targetHexChoice == 0 ? 3 : 1;
                        velocity[1] = 0.0f;
                        // A zero countdown makes the next tick aim immediately.
                        countdown = 0.0f;
                    }
                    break;
                case 1:
                case 2: {
                    countdown -= 1.0f;
                    if (countdown <= 0.0f) {
                        // The time stays 0 if the target is gone or its unit has no fortress,
                        // which ends the current phase at once instead of waiting.
                        float time = 0.0f;
                        if (target.kind == kTargetUnit && target.reference) {
                            FortUnit* unit = static_cast<FortUnit*>(target.reference);
                            if (unit->fort) time = PredictIntercept(unit->fort, unit->cellPosition);
                        } else if (target.kind == kTargetFortPoint && target.reference) {
                            const float point[3] = {target.x, target.y, target.z};
                            time = PredictIntercept(static_cast<Fort*>(target.reference), point);
                        } else if (target.kind == kTargetWorldPoint) {
                            float dx, dz;
                            time = SeekTime(Offset(this, target.x, target.z, &dx, &dz), t->seekSpeed);
                            if (time > 0.0f) {
                                velocity[0] = dx / time;
                                velocity[2] = dz / time;
                            }
                        }
                        // Capping the wait re-aims a long flight along the way. For a still target
                        // 50 ticks off, the times found are 50, 30, 10 and then the minimum of 1,
                        // which moves to the next phase.
                        countdown = std::fmin(time, kMaxSeekCountdown);
                        // Less than two ticks from the target: phase 1
                        // picks the hex to fall on, phase 2 drops.
                        if (countdown < 2.0f) {
                            if (phase == 1) {
                                // The hex is chosen only on arrival, from where the object then
                                // is. The short countdown left over makes phase 2 aim at it within
                                // two ticks.
                                ChooseTargetHex();
                                phase = 2;
                            } else {
                                // The object stops over the hex and drops straight down, starting
                                // at the type's rise speed and gaining the type's gravity from the
                                // next tick.
                                velocity[0] = velocity[2] = 0.0f;
                                velocity[1] = -t->rise;
                                gravity = t->gravity;
                                phase = 3;
                            }
                        }
                    }
                    break;
                }
                default:
                    Fall(this);
                    break;
            }
            break;
        case 8:
        case 9:
            if (phase == 0) {
                force[0] = velocity[0];
                force[1] = velocity[2];
                phase = 1;
            }
            if (position[1] > Ground()) {
                Fall(this);
            } else if (velocity[1] == 0.0f) {
                SetResting(this);
                // Kind 9 stops completely, while kind 8 keeps the horizontal speed its last bounce
                // left and slides on.
                if (t->motionKind == 9) {
                    gravity = 0.0f;
                    velocity[0] = velocity[2] = 0.0f;
                }
            } else if (velocity[1] < 0.0f) {
                if (t->motionKind == 9) {
                    BounceLow(this);
                } else {
                    // All three components shrink before the vertical one is turned upwards. The
                    // rebound is then compared with the gravity held at the start of the tick.
                    for (float& v : velocity) v *= 0.4f;
                    velocity[1] = -velocity[1];
                    force[0] = force[1] = 0.0f;
                    SetResting(this);
                    if (velocity[1] <= g) velocity[1] = 0.0f;
                }
            }
            break;
        case 10:
            Fall(this);
            break;
        case 11: {
            const float level = FortBase() + 0.5f;
            switch (Band(position[1], previousPosition[1], level)) {
                case 0:
                    velocity[1] += 0.5f * g;
                    break;
                case 2:
                    position[1] = level;
                    // This kind takes its landing bounce from the type's pull field: a pull of 0.5
                    // turns a fall of -2 into a rise of 1. Horizontal speed is not damped.
                    velocity[1] *= -t->pull;
                    if (velocity[1] <= g) velocity[1] = 0.0f;
                    break;
                default:
                    Fall(this);
                    break;
            }
            break;
        }
        case 12: {
            if (Airborne(this)) {
                flags = kObjectRestingFlags;
                RiseFallLand(this, Ground(), 0.3f);
            } else {
                SetResting(this);
                // The type's climb serves as the reach here. The phase remembers until the next
                // check whether anything was in reach, so the parameter below can keep fading in
                // between.
                if (ScheduleDue(&pull, TickTimeNow())) phase = PullTowardsHostiles(this, t->climb, 0.4f, true, true) ? 1 : 0;
                ApplyPull(this);
                float& p = modelParameters[1];
                // Fades towards 1 while something pulls and towards 0 otherwise. With rise 0.05
                // the full change takes 20 ticks.
                p = phase ? std::fmin(p + t->rise, 1.0f) : std::fmax(p - t->rise, 0.0f);
            }
            TurnToCourse(this);
            break;
        }
        default:  // 2 and anything unknown fly straight
            break;
    }
    // Runs after the velocity update, so the model points along the next step. It tests the type's
    // kind, not its motion kind.
    if (t->kind == 8 || t->kind == 21) OrientAlongFlight(this);
    // An object kept in flight for longer than the counter holds stays at
    // the oldest age rather than wrapping to a negative one.
    if (age < INT32_MAX) ++age;
}

// Launches the fragments but leaves this object alive, unlike BurstIntoFragments. An unknown type
// or a count of 0 or less does nothing.
void MovingObject::SpawnFragmentRing(int count, int typeIndex, float radius, float addedVerticalSpeed,
                                     float addedGravity) {
    const ProjType* fragment = ProjTypeAt(typeIndex);
    if (!fragment || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        // Spaces the directions evenly: 16 fragments lie 22.5 degrees apart, and the last stops
        // one step short of the first.
        const float a = float(i) * kTwoPiF / float(count);
        MovingObject* f = LaunchChild(&FreeObjects[kProjectilePool], fragment, this, position);
        if (!f) continue;
        f->velocity[1] = velocity[1] + addedVerticalSpeed;
        f->gravity = gravity + addedGravity;
        f->velocity[0] = velocity[0] + radius * std::sin(a);
        f->velocity[2] = velocity[2] + radius * std::cos(a);
        // One random factor per component, from 1 to just under 1.8, breaks up the perfect ring.
        // It scales the inherited speed as well as the outward part.
        for (float& v : f->velocity) v *= 1.0f + 0.8f * (float(uint32_t(GameRand()) >> 7 & 0xFF) / 256.0f);
    }
}

void PredictFortPose(const Fort* fort, float t, float* x, float* z, float* heading) {
    *x = fort->x, *z = fort->z, *heading = fort->heading;
    // A fortress that is not steering is taken to stay at its present pose.
    if (!(fort->effectiveFlags & kFortSteering)) return;
    // A seeking shot trusts the present motion while it follows the
    // commands; otherwise it leads the commanded speed, straight.
    const float commanded = fort->CommandedSpeed();
    const float commandedTurn = fort->CommandedTurnRate();
    float speed = commanded, turn = 0.0f;
    // The present motion counts only if its speed is within an eighth of the commanded one in the
    // same direction and it turns no more than 3 radians in the time. At command 8, a speed of 7.2
    // is used but 6.5 is replaced by a straight lead at 8.
    if (Sign(fort->speed) == Sign(commanded) && std::fabs(fort->speed - commanded) <= std::fabs(commanded) / 8.0f &&
        std::fabs(fort->turnRate) <= 4.0f * std::fabs(commandedTurn) && t * std::fabs(fort->turnRate) / 2.0f <= 1.5f) {
        speed = fort->speed;
        turn = fort->turnRate;
    }
    // Even when the path is predicted as straight, the heading below turns at the present rate.
    fort->PredictAlongTravel(std::fabs(speed), turn, t, x, z);
    *heading = WrapPi(fort->heading + fort->turnRate * t);
}

void FortPointToWorld(float fx, float fz, float heading, const float point[3], float* wx, float* wz) {
    // Cosine shifted by a quarter turn is the sine. At heading 0 the point is only moved; at a
    // quarter turn, local z points along world x. The height of the point is not used.
    const float c = FastCos(heading), s = FastCos(heading - kHalfPi);
    *wx = point[0] * c + point[2] * s + fx;
    *wz = point[2] * c - point[0] * s + fz;
}

// Finds the meeting point by repetition: the flight time gives a future pose, which gives a new
// time. For a point 100 away receding at 2 with seek speed 10, the times are 10, 12, 12.4 and
// 12.48, against an exact 12.5. Success also sets the horizontal velocity; a return of 0 leaves it
// alone.
float MovingObject::PredictIntercept(Fort* fort, const float point[3]) {
    if (!fort || !type) return 0.0f;
    const float seek = type->seekSpeed;
    float wx, wz, dx, dz;
    FortPointToWorld(fort->x, fort->z, fort->heading, point, &wx, &wz);
    float t = SeekTime(Offset(this, wx, wz, &dx, &dz), seek);
    if (t <= 0.0f) return 0.0f;
    for (int pass = 0; pass < 3; ++pass) {
        float px, pz, heading;
        PredictFortPose(fort, t, &px, &pz, &heading);
        FortPointToWorld(px, pz, heading, point, &wx, &wz);
        t = SeekTime(Offset(this, wx, wz, &dx, &dz), seek);
        if (t <= 0.0f) return 0.0f;
    }
    velocity[0] = dx / t;
    velocity[2] = dz / t;
    return t;
}

Fort* MovingObject::NearestHostileFort() {
    if (!firingFort || !type) return nullptr;
    Fort* best = nullptr;
    float bestValue = 0.0f;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->team == firingFort->team) continue;
        const float dx = f->x - position[0], dz = f->z - position[2];
        // Compares squared values without roots, and a position within the bounding radius counts
        // as 0. At distance 50 and radius 30 the value is 1600, which a reach of 40 just accepts.
        // On a tie the earlier fortress in the list wins.
        const float v = std::fmax(0.0f, dx * dx + dz * dz - f->boundingRadius * f->boundingRadius);
        if (!best || v < bestValue) best = f, bestValue = v;
    }
    if (best && bestValue <= type->targetHexReach * type->targetHexReach) return best;
    return nullptr;
}

void MovingObject::ChooseTargetHex() {
    const int choice = type ? type->targetHexChoice : 0;
    Fort* fort = nullptr;
    // Odd choices look at the nearest hostile fortress and even ones at the firing fortress. Any
    // other choice leaves no fortress and ends in the fallback point.
    if (choice >= 1 && choice <= 6) fort = (choice & 1) ? NearestHostileFort() : firingFort;
    bool found = false;
    HexCentre best{0, 0};
    float bestDistance = 0.0f;
    if (fort) {
        float lx, lz;
        const float c = FastCos(fort->heading), s = FastCos(fort->heading - kHalfPi);
        const float dx = position[0] - fort->x, dz = position[2] - fort->z;
        // Reverses the rotation of FortPointToWorld, so distances can be measured against hex
        // centres in the fortress's own frame.
        lx = c * dx - s * dz;
        lz = c * dz + s * dx;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const HexPos pos{x, y};
                if (!fort->IsHexPresent(pos)) continue;
                const bool hasUnit = fort->UnitAt(pos) != nullptr;
                bool candidate = false;
                // Choices 1 and 2 want an empty hex next to a unit, 3 and 4 any empty hex, 5 and 6
                // a hex that holds a unit. Only hexes present on the fortress count.
                if (choice <= 2) {
                    if (!hasUnit)
                        for (int k = 0; k < kHexDirectionCount && !candidate; ++k) {
                            const HexPos n = StepHexDirection(pos, k);
                            // The grid test must come first, since a neighbour of an edge hex can
                            // lie outside the grid.
                            candidate = n.InGrid() && fort->UnitAt(n) != nullptr;
                        }
                } else if (choice <= 4) {
                    candidate = !hasUnit;
                } else {
                    candidate = hasUnit;
                }
                if (!candidate) continue;
                const HexCentre centre = HexCellCentre(pos);
                const float d = (centre.x - lx) * (centre.x - lx) + (centre.z - lz) * (centre.z - lz);
                // The strict comparison keeps the first of equally near hexes in row order.
                if (!found || d < bestDistance) found = true, best = centre, bestDistance = d;
            }
    }
    const float reach = type ? type->targetHexReach : 0.0f;
    // A hex beyond the reach is dropped in favour of the point below the object, so a seeking
    // object then falls where it is. The stored hex point is in the fortress's frame and moves
    // along with it.
    if (found && bestDistance <= reach * reach)
        target = TargetRef{kTargetFortPoint, fort, best.x, 0.0f, best.z};
    else
        target = TargetRef{kTargetWorldPoint, nullptr, position[0], 0.0f, position[2]};
}

}  // namespace velmora
