// Whether a moving object met a fortress or the world this tick, where, and
// what the hit does: damage, a shield, the collection of a resource object,
// the impact effect and the object's death.
#include <cmath>

#include "fort/fort.h"
#include "fort/hex_damage.h"
#include "fort/hex_hit_tests.h"
#include "fort/hex_neighbours.h"
#include "fort/fort_resources.h"
#include "fort/last_hex_hit.h"
#include "fort/fort_builder.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_replicator.h"
#include "platform/base/run_log.h"
#include "platform/debug/call_trace.h"
#include "platform/debug/position_key.h"
#include "platform/trig/fast_trig.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/sector_maps.h"
#include "world/collision_shape.h"

namespace velmora {

namespace {

// The counter is raised and then compared with this, so the mask of nearby fortresses is rebuilt
// on each 16th due check, counted from zero.
constexpr int kNearbyRefreshCount = 15;
constexpr int kPartialDeckShape = 0x40;

// Whether a fortress's region box is crossed: [previous code][current code].
constexpr uint8_t kCrossingTable[9][9] = {
    {0, 0, 0, 0, 1, 1, 0, 1, 1}, {0, 0, 0, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 1, 1, 0},
    {0, 1, 1, 0, 1, 1, 0, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 0, 1, 1, 0},
    {0, 1, 1, 0, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 0, 0, 0},
};

// The resolver list of each height band index (last b + 4 x current b).
constexpr uint8_t kBandResolvers[16] = {0, 1, 3, 3, 1, 1, 3, 3, 2, 2, 4, 0, 2, 2, 0, 0};


// 0 left of the box, 1 inside (its low edge included), 2 at or beyond its
// high edge; per axis, as cx + 3 cz.
int BoxRegion(float x, float z, float cx, float cz, float half) {
    // The codes run from 0 to 8, with 4 inside the box: a point left of it in x and inside in z is
    // 0 + 3 * 1 = 3. kCrossingTable takes two such codes and holds 0 where both ends lie beyond
    // the same side, as from 0 to 6. A possible corner cut, such as 1 to 3, passes and is left to
    // the finer tests.
    const int rx = x < cx - half ? 0 : x < cx + half ? 1 : 2;
    const int rz = z < cz - half ? 0 : z < cz + half ? 1 : 2;
    return rx + 3 * rz;
}

// The number of levels (top, base, floor) the height is at or below.
int HeightBand(float y, float top) {
    // A height equal to a level counts as below it. With top above base above floor, 0 means over
    // the top, 1 between top and base, 2 between base and floor, and 3 at or under the floor.
    const FortTuning& tuning = TheFortTuning();
    return (y <= top ? 1 : 0) + (y <= tuning.FlightHeight() ? 1 : 0) + (y <= tuning.GroundLevel() ? 1 : 0);
}

bool IsResource(const MovingObject* o) { return (o->groupFlags & kResourceGroupBits) != 0; }

// The limit is compared with the squared speed as it stands. CollideWithForts refreshes
// speedSquared before it runs the resolvers that ask this.
bool SlowResource(const MovingObject* o, const Fort* f) { return IsResource(o) && o->speedSquared < f->pickupSpeedLimit; }

void NoteFortHit(Fort* f, HexPos cell, int kind) {
    LastHexHit.fort = f;
    LastHexHit.unit = cell.InGrid() ? f->UnitAt(cell) : nullptr;
    LastHexHit.x = int32_t(cell.x);
    LastHexHit.y = int32_t(cell.y);
    LastHexHit.kind = kind;
}

// The damage the object does to the fortress (a fortress that takes no
// damage zeroes the object's damage too).
float DamageTo(MovingObject* o, const Fort* f) {
    if (f->damageFlags & kFortNoDamage) o->damage = 0.0f;
    return o->damage;
}

// A resource object that reached a fortress: its amount goes to the
// fortress (or to its owner), unless the fortress builder is open and idle.
int Collect(MovingObject* o, Fort* f) {
    if (TheFortBuilder && TheFortBuilder->state == 0) return 2;
    const uint32_t bits = o->groupFlags & kResourceGroupBits;
    if (RunLogEnabled())
        RunLog("caught\t%llu\tfort=%08x\tlocal=%u\tobject=%08x\tkind=%05x\tamount=%.3f",
               static_cast<unsigned long long>(RunLogWallMs()), f->networkId, unsigned(f->authoritative),
               o->networkId, unsigned(bits), double(o->amount));
    if (f->authoritative) AddFortResource(f, bits, o->amount);
    else if (f->replicator) f->replicator->SendFortIncome(bits, o->amount);
    return 2;
}

// An empty cell that the deck still covers in part: its neighbour shape
// marks it, and the point lies on the side of the line through its centre
// (across its shape's direction) that holds its present neighbours.
bool PartialDeckCellContains(const Fort* f, HexPos cell, float lx, float lz) {
    const uint32_t mask = f->neighbourMask[cell.Index()] & 63u;
    const uint16_t shape = HexNeighbourShape[mask];
    if (!(shape & kPartialDeckShape) || mask == 0) return false;
    const float a = HexDirectionAngle[HexShapeDirection(shape) % kHexDirectionAngleCount];
    const float dx = FastCos(a - kHalfPi), dz = FastCos(a);
    const HexCentre c = HexCellCentre(cell);
    float nx = 0.0f, nz = 0.0f;
    for (int k = 0; k < kHexDirectionCount; ++k) {
        if (!(mask >> k & 1u)) continue;
        const HexCentre n = HexCellCentre(StepHexDirection(cell, k));
        nx += n.x - c.x;
        nz += n.z - c.z;
    }
    // Both sums are projections on (dx, dz) from the cell's centre, so equal signs mean the same
    // side of the line. With inner = 2, a point at side = 0.5 is on the deck and one at -0.5 is
    // not; a point on the line itself counts as covered.
    const float inner = nx * dx + nz * dz;
    const float side = (lx - c.x) * dx + (lz - c.z) * dz;
    return inner >= 0.0f ? side >= 0.0f : side <= 0.0f;
}

}  // namespace

int FortResolverList(float lastY, float y, float highestTop) {
    // highestTop is measured above the base, hence the sum. A drop from over the top to between
    // base and floor has bands 0 and 2, so index 0 + 4 * 2 = 8 picks the hex walk and then the
    // deck plane; the same path upwards has index 2 and picks the plane first.
    const float top = highestTop + TheFortTuning().FlightHeight();
    return kBandResolvers[HeightBand(lastY, top) + 4 * HeightBand(y, top)];
}

void MovingObject::CollideWithForts() {
    TraceCall("MovingObject::CollideWithForts", this);
    // 1.
    LastHexHit.kind = kHitNothing;
    // Only the machine that simulates the object decides its hits.
    if (!type || !local || !(flags & kObjectCollides)) return;
    int result = 0;
    const uint32_t now = TickTimeNow();
    // 2.
    if ((flags & kObjectFortChecks) && ScheduleDue(&fortCheck, now)) {
        if (++nearbyCheckCounter > kNearbyRefreshCount) {
            nearbyFortMask = 0;
            for (Fort* f = TheFortList.first; f; f = f->next) {
                const float half = f->boundingReach8;
                // The mask has 32 bits, so a fortress whose index lies outside 0..31 is passed
                // over; the resolvers test the same range before they shift.
                if (f->index >= 0 && f->index < 32 && position[0] >= f->x - half && position[0] <= f->x + half &&
                    position[2] >= f->z - half && position[2] <= f->z + half)
                    nearbyFortMask |= 1u << f->index;
            }
            nearbyCheckCounter = 0;
        }
        uint32_t hitMask = 0;
        float top = 0.0f;
        for (Fort* f = TheFortList.first; f && nearbyFortMask; f = f->next) {
            if (f->index < 0 || f->index >= 32 || !(nearbyFortMask >> f->index & 1u)) continue;
            const int current = BoxRegion(position[0], position[2], f->x, f->z, f->boundingReach);
            // The old point is set against the fortress's previous position, so a fortress that
            // moves over an object at rest counts as a crossing as well.
            const int previous = BoxRegion(lastCheckedPosition[0], lastCheckedPosition[2], f->previousX,
                                           f->previousZ, f->boundingReach);
            if (!kCrossingTable[previous][current]) continue;
            hitMask |= 1u << f->index;
            // The highest top among the candidates picks one resolver list for all of them.
            top = std::fmax(top, f->topHeight);
        }
        // The shield is tried first, and a result from it skips the hex tests.
        if (hitMask) result = HitFortShield(hitMask);
        if (hitMask && !result) {
            // Needed before the resolvers, because SlowResource reads it to tell a pick-up from a
            // hit.
            speedSquared = velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
            switch (FortResolverList(lastCheckedPosition[1], position[1], top)) {
                case kResolveHexes:
                    result = HitFortHexes(hitMask);
                    break;
                case kResolveHexesThenPlane:
                    result = HitFortHexes(hitMask);
                    if (!result) result = HitFortDeckPlane(hitMask);
                    break;
                case kResolvePlaneThenHexes:
                    result = HitFortDeckPlane(hitMask);
                    if (!result) result = HitFortHexes(hitMask);
                    break;
                case kResolveOutline:
                    result = HitFortOutline(hitMask);
                    break;
                default:
                    break;
            }
        }
        // Done only after the resolvers, which take the old point and tick as the start of the
        // path. A hit may have moved position by now, and the next path then starts from there.
        for (int k = 0; k < 3; ++k) lastCheckedPosition[k] = position[k];
        lastCheckTick = CheckTickNow();
    }
    // 3.
    if (result) {
        ImpactEffects(result);
        return;
    }
    // 4.
    CollideWithWorld();
}

int MovingObject::HitFortShield(uint32_t mask) {
    if (type && type->motionKind == 3) return 0;
    const float flightHeight = TheFortTuning().FlightHeight();
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->index < 0 || f->index >= 32 || !(mask >> f->index & 1u)) continue;
        if (!(f->effectiveFlags & kFortOutlineHits) || f == firingFort || !(f->kindFlags & kFortKindWideShield)) continue;
        const float dx = position[0] - f->x, dy = position[1] - flightHeight, dz = position[2] - f->z;
        // Four times the squared distance against the squared diameter tests distance < radius
        // without a root: at diameter 10, a distance of 4 gives 64 < 100 and is inside. The centre
        // of the sphere lies at flight height.
        if (!(4.0f * (dx * dx + dz * dz + dy * dy) < f->boundingDiameterSq)) continue;
        LastHexHit.fort = f;
        LastHexHit.unit = nullptr;
        LastHexHit.kind = kHitShield;
        ClampObjectToFortShield(f, this);
        if (flags & kObjectOtherShieldsAbsorb) {
            // AbsorbFortHit fills this in and it becomes the hit result, so a 0 lets the hex tests
            // go on.
            int code = 0;
            AbsorbFortHit(f, damage, this, &code);
            return code;
        }
    }
    return 0;
}

int MovingObject::HitFortDeckPlane(uint32_t mask) {
    const float base = TheFortTuning().FlightHeight();
    const float y0 = lastCheckedPosition[1], y1 = position[1];
    // The share of the path at which it crosses the base height: from 12 to 8 with the base at 10,
    // t = (10 - 12) / (8 - 12) = 0.5. A level path takes its end point, and the clamp keeps the
    // point between the two positions.
    float t = y1 != y0 ? (base - y0) / (y1 - y0) : 1.0f;
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    const float px = lastCheckedPosition[0] + (position[0] - lastCheckedPosition[0]) * t;
    const float pz = lastCheckedPosition[2] + (position[2] - lastCheckedPosition[2]) * t;
    int result = 0;
    // A hit does not end the loop: each fortress in the mask is tested against the same crossing
    // point (px, pz), and the last one hit sets the result and the object's position.
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->index < 0 || f->index >= 32 || !(mask >> f->index & 1u)) continue;
        if (!(f->effectiveFlags & kFortPlaneHits)) continue;
        if (f == firingFort && !(flags & kObjectMayHitOwnFort)) continue;
        float lx, lz;
        WorldToFortFrame(f->x, f->z, f->heading, px, pz, &lx, &lz);
        const HexPos cell = HexCellAtPoint(lx, lz);
        if (!cell.InGrid()) continue;
        const bool present = f->IsHexPresent(cell);
        if (!present && !PartialDeckCellContains(f, cell, lx, lz)) continue;
        NoteFortHit(f, cell, kHitHex);
        position[0] = px;
        position[1] = f->height + 0.1f;
        position[2] = pz;
        if (SlowResource(this, f)) {
            result = Collect(this, f);
        } else {
            if (present) DamageHexCellAt(f, cell, DamageTo(this, f), this);
            else DamageHexCell(f, cell, DamageTo(this, f), this);
            result = 1;
        }
    }
    return result;
}

int MovingObject::HitFortHexes(uint32_t mask) {
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->index < 0 || f->index >= 32 || !(mask >> f->index & 1u)) continue;
        if (!(f->effectiveFlags & kFortHexWalkHits)) continue;
        int shieldCheck;
        // The launching fortress is tested only with kObjectMayHitOwnFort, and the flag that asks
        // for a shield check is a different one for it than for other fortresses.
        if (f == launchingFort) {
            if (!(flags & kObjectMayHitOwnFort)) continue;
            shieldCheck = (flags & kObjectOwnShieldCheck) ? 1 : 0;
        } else {
            shieldCheck = (flags & kObjectOtherShieldCheck) ? 1 : 0;
        }
        HexPos cell{};
        const int code = CollideObjectWithFortHexes(f, this, &cell, shieldCheck);
        // A shield's code goes back unchanged as the hit result, and no cell is damaged here.
        if (code == kHexHitShieldDrained || code == kHexHitShieldHeld) {
            LastHexHit.fort = f;
            return code;
        }
        if (code != kHexHitCell) continue;
        NoteFortHit(f, cell, kHitHex);
        if (SlowResource(this, f)) return Collect(this, f);
        DamageHexCellAt(f, cell, DamageTo(this, f), this);
        return 1;
    }
    return 0;
}

int MovingObject::HitFortOutline(uint32_t mask) {
    const uint32_t now = CheckTickNow();
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->index < 0 || f->index >= 32 || !(mask >> f->index & 1u)) continue;
        if (!(f->effectiveFlags & kFortOutlineHits)) continue;
        if (f == firingFort && !(flags & kObjectMayHitOwnFort)) continue;
        float ox, oz, oh;
        // The old end is put in the frame the fortress had at the last check, so the segment holds
        // the motion of both. With no turn, an object at rest at x 10 and a fortress that went
        // from x 0 to 5 give a segment from 5 to 10 in the fortress's frame.
        FortPoseTicksAgo(f, TicksSinceCheck(now, lastCheckTick), &ox, &oz, &oh);
        // The segment starts at the object's position, so that the crossing
        // farthest from it is the one where the path entered the outline.
        float s[4];
        WorldToFortFrame(f->x, f->z, f->heading, position[0], position[2], &s[0], &s[1]);
        WorldToFortFrame(ox, oz, oh, lastCheckedPosition[0], lastCheckedPosition[2], &s[2], &s[3]);
        const float* b = f->mesh.bounds;
        // The order is low x, low z, high x, high z, as in mesh.bounds. A box that misses the
        // bounds on either axis cannot meet the outline; otherwise it is clipped to them, which
        // narrows the search for edges.
        float box[4] = {std::fmin(s[0], s[2]), std::fmin(s[1], s[3]), std::fmax(s[0], s[2]), std::fmax(s[1], s[3])};
        if (box[2] < b[0] || box[0] > b[2] || box[3] < b[1] || box[1] > b[3]) continue;
        box[0] = std::fmax(box[0], b[0]);
        box[1] = std::fmax(box[1], b[1]);
        box[2] = std::fmin(box[2], b[2]);
        box[3] = std::fmin(box[3], b[3]);
        FindOutlineEdgesInBox(f, box);
        if (f->mesh.listedEdgeCount == 0) continue;
        HexPos cell{};
        float point[2];
        if (!IntersectSegmentFortOutline(f, &cell, s, point)) continue;
        NoteFortHit(f, cell, kHitHex);
        // The crossing comes back in the fortress's frame. Only x and z are taken over from the
        // converted point, so the object keeps its height.
        float world[3] = {point[0], 0.0f, point[1]};
        f->LocalToWorld(world);
        position[0] = world[0];
        position[2] = world[2];
        if (SlowResource(this, f)) return Collect(this, f);
        DamageHexCell(f, cell, DamageTo(this, f), this);
        return 1;
    }
    return 0;
}

namespace {

// The event flag bit of an impact-effect table index (1..10).
uint32_t ImpactEffectBit(int index) { return index >= 1 && index <= 10 ? 0x8000u << index : 0u; }

void LaunchWorldEffect(MovingObject* o, int kind, const float at[3]) {
    if (!(o->flags & ImpactEffectBit(kind)) || o->type->impactEffect[0] == 0) return;
    const ProjType* effect = ProjTypeAt(o->type->impactEffect[0]);
    if (effect && FreeObjects[kEffectPool].head) MovingObject::Launch(&FreeObjects[kEffectPool], effect, at, nullptr, 0);
}

}  // namespace

void MovingObject::CollideWithWorld() {
    // The flag is tested first, as ScheduleDue moves a due schedule on.
    if (!(flags & kObjectWorldChecks) || !ScheduleDue(&worldCheck, TickTimeNow())) return;
    const uint32_t key = PackPositionKey(position[0], position[2]);
    // Puts the object at the contact, notes the hit and sets off its effects. An object without
    // kObjectDiesAtLifetime is not marked dead here.
    auto hitWorld = [&](const float at[3], int kind) {
        for (int k = 0; k < 3; ++k) position[k] = at[k];
        LastHexHit.fort = nullptr;
        LastHexHit.unit = nullptr;
        LastHexHit.kind = kind;
        LaunchWorldEffect(this, kind, at);
        if (type->effectKind != 0) ApplyKindEffect();
        if (flags & kObjectDiesAtLifetime) dead = 1;
    };
    if (!IsResource(this)) {
        constexpr int kMaps[4] = {kMountainMap, kOreMap, kStructureMap, kGateMap};
        bool hit = false;
        for (int map : kMaps) {
            const SectorEntry* entry = SectorMaps[map].Find(int32_t(key));
            // Once a hit has killed the object, the maps after it are skipped. One that lives on
            // is tested against them with its path cut short at the contact point.
            if (!entry || dead) continue;
            for (uint32_t i = 0; i < entry->count; ++i) {
                CollisionShape* shape = entry->items[i];
                ShapeContact contact;
                if (!shape || !shape->TestPoint(lastWorldCheckPosition, position, &contact)) continue;
                hit = true;
                // Read before hitWorld sets off the effects, so nothing they do to damage changes
                // what the structure takes.
                const float shotDamage = damage;
                hitWorld(contact.point, map == kStructureMap ? kHitBuilding : kHitWorldShape);
                // Ore and building shapes are the placed objects' own shapes,
                // which carry the health record and the structure.
                auto* object = dynamic_cast<ObjectCollisionShape*>(shape);
                if (map == kOreMap && object && object->health) object->health->OnProjectileHit(this, contact.point);
                if (map == kStructureMap) {
                    if (object && object->structure) object->structure->TakeHit(contact.point, shotDamage);
                    CountHexHit(this);
                }
                break;
            }
        }
        if (!hit && position[1] <= 0.0f) {
            const float y0 = lastWorldCheckPosition[1], y1 = position[1];
            float at[3] = {position[0], 0.0f, position[2]};
            // Both ends at or below the ground: the hit is where the object is.
            if (y0 > 0.0f) {
                // The share of the path that lies above the ground: from height 6 to -2 it is 6 /
                // 8 = 0.75, so a path from x 0 to 8 lands at x 6. y0 > 0 >= y1 keeps the divisor
                // positive.
                const float t = y0 / (y0 - y1);
                at[0] = lastWorldCheckPosition[0] + (position[0] - lastWorldCheckPosition[0]) * t;
                at[2] = lastWorldCheckPosition[2] + (position[2] - lastWorldCheckPosition[2]) * t;
            }
            hitWorld(at, kHitGround);
        }
    } else {
        // A resource object is tested against mountains and gates only; the ground test above does
        // not apply to it.
        for (int map : {int(kMountainMap), int(kGateMap)}) {
            if (const SectorEntry* entry = SectorMaps[map].Find(int32_t(key)))
                for (uint32_t i = 0; i < entry->count; ++i)
                    if (entry->items[i] && entry->items[i]->TestMovingObjectAll(this)) break;
        }
    }
    // Reached on due checks only, so the next path spans the whole time between two checks and
    // starts where this one ended, or at the contact point after a hit.
    for (int k = 0; k < 3; ++k) lastWorldCheckPosition[k] = position[k];
}

}  // namespace velmora
