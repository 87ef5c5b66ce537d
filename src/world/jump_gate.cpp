/*
 * Fortress capture takes two stages: the collision tests put a fortress that crosses the ring into
 * the held list, and the next Update links it to the gate and empties the list. Only a live gate
 * does either. Elsewhere state and proximity arrive through ApplyNetState, and Update merely
 * animates from them. Points and moving objects are answered at once against the tilted boxes,
 * first by a world-space bounds check and then in each box's own frame. The held list stores plain
 * pointers, so ForgetFortInJumpGates has to run before a listed fortress becomes unusable.
 */
#include "world/jump_gate.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_outline.h"
#include "game/fort_tuning.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/structure_notices.h"
#include "platform/base/game_random.h"
#include "platform/debug/call_trace.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/vector_math.h"
#include "render/instance/model_instance.h"
#include "render/model/model_records.h"
#include "unit/moving_object.h"
#include "world/world_contacts.h"

namespace velmora {

std::vector<JumpGate*> JumpGates;

namespace {

constexpr uint32_t kFirstScanSpreadMs = 3000;
constexpr float kTerrainTouchMargin = 2.0f;

}  // namespace

// ---- JumpGatePart ----

bool JumpGatePart::Holds(const float point[3], bool openBelow) const {
    for (int k = 0; k < 3; ++k)
        if (point[k] < box[k] || point[k] > box[3 + k]) return false;
    float local[3];
    TransformByMatrix(inverse, point, local);
    const float lo[3] = {p1.x, p1.y, p1.z}, hi[3] = {p2.x, p2.y, p2.z};
    for (int k = 0; k < 3; ++k) {
        // The negated comparisons also refuse a NaN coordinate, which slips through the world box
        // test above because its comparisons are all false.
        if (openBelow ? !(local[k] > lo[k]) : !(local[k] >= lo[k])) return false;
        if (!(local[k] < hi[k])) return false;
    }
    return true;
}

bool JumpGatePart::ClipMove(const float a[3], const float b[3], float point[3], float normal[3]) const {
    const float lo[3] = {p1.x, p1.y, p1.z}, hi[3] = {p2.x, p2.y, p2.z};
    // Both callers pass an end point that Holds has accepted, so a move from outside normally
    // enters through one face. The face order decides only when the move passes an edge or corner,
    // or ends exactly on a face.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {  // the max face first
            const float plane = side == 0 ? hi[axis] : lo[axis];
            const float d = b[axis] - a[axis];
            if (d == 0.0f) continue;
            // With a face at 2 and a move from 4 to 0 on this axis, t is (2 - 4) / -4 = 0.5. A
            // move parallel to the face was skipped above, as it would divide by zero.
            const float t = (plane - a[axis]) / d;
            if (!(t >= 0.0f && t <= 1.0f)) continue;
            float q[3];
            // The face's own coordinate is copied rather than interpolated, so rounding cannot
            // shift the contact off the plane; only the other two axes need the range check.
            for (int k = 0; k < 3; ++k) q[k] = k == axis ? plane : a[k] + (b[k] - a[k]) * t;
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k)
                if (k != axis && (q[k] < lo[k] || q[k] > hi[k])) inside = false;
            if (!inside) continue;
            TransformByMatrix(matrix, q, point);
            // The face normal through the placement's rotation part.
            const float sign = side == 0 ? 1.0f : -1.0f;
            float n[3] = {matrix.m[axis * 4] * sign, matrix.m[axis * 4 + 1] * sign, matrix.m[axis * 4 + 2] * sign};
            // A placement that scales gives a row whose length is not 1. A row of length zero is
            // left as it is instead of being divided.
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0.0f)
                for (float& c : n) c /= len;
            std::copy(n, n + 3, normal);
            return true;
        }
    return false;
}

// ---- JumpGate ----

JumpGate::JumpGate(WorldObject* object) {
    owner = object;
    ResetWords();
    live = !TheNetGame || NetOwnRow(TheNetGame) == 0;
    // On a machine that is not live netId stays 0 until AssignNetId matches the object number sent
    // in this notice.
    if (TheNetGame && live) {
        netId = NewNetId(TheNetGame);
        NetObjects(TheNetGame)->Insert(netId, this);
        SendStructureNotice(kNoticeJumpGate, uint32_t(ObjectNumber()), netId);
    }
}

JumpGate::~JumpGate() {
    // The object map holds a plain pointer to the gate, so the entry must go before the gate does.
    if (netId && TheNetGame) NetObjects(TheNetGame)->Remove(netId);
}

// The order of the calls matters: TestPoint uses parts 0 and 1 at or above ground level and parts
// 2 and 3 below it.
void JumpGate::AddPart(const Matrix4& matrix, const GridPoint& p1, const GridPoint& p2) {
    if (partCount >= kMaxParts) return;
    JumpGatePart& part = boxParts[partCount++];
    part.p1 = p1;
    part.p2 = p2;
    part.matrix = matrix;
    part.inverse = InverseAffine(matrix);
    // The box starts inside out, so the first corner replaces every bound.
    for (int k = 0; k < 3; ++k) part.box[k] = 1e30f, part.box[3 + k] = -1e30f;
    for (int c = 0; c < 8; ++c) {
        // Each bit of c picks one axis: c = 5 (binary 101) gives p2.x, p1.y, p2.z.
        const float corner[3] = {c & 1 ? p2.x : p1.x, c & 2 ? p2.y : p1.y, c & 4 ? p2.z : p1.z};
        float w[3];
        TransformByMatrix(matrix, corner, w);
        for (int k = 0; k < 3; ++k) {
            part.box[k] = std::min(part.box[k], w[k]);
            part.box[3 + k] = std::max(part.box[3 + k], w[k]);
        }
    }
}

void JumpGate::SetRing(const GridPoint* points, int32_t count) {
    // Clearing first means that rejected input leaves no earlier ring in force.
    ring = ShapePart{};
    if (!points || count < 2) return;
    InitShapePart(points, count, &ring);
}

void JumpGate::ResetWords() {
    sequence = 0;
    state = -1;
    proximity = -2;
    scratch = 0.3f;
    heldCount = 0;
    // The result is 0 to 2999 ms, so gates reset together do not all scan on the same frame.
    nextScanTime = uint32_t(GameRand()) % kFirstScanSpreadMs;
}

void JumpGate::ResetState() {
    TraceCall("JumpGate::ResetState", this);
    ResetWords();
}

uint32_t JumpGate::PermissionBit() const {
    const int32_t group = owner ? owner->group : 0;
    // The clamp keeps the shift within the 32-bit word: group -1 uses bit 0, and group 40 shares
    // bit 31 with group 31.
    return 1u << std::clamp(group, 0, 31);
}

int32_t JumpGate::ObjectNumber() const { return owner ? int32_t(owner->fileIndex) : -1; }

bool JumpGate::MayTake(const Fort& fort) const {
    // Update sets gateLink on release, so a fortress that is already linked to a gate is not taken
    // again.
    if (fort.gateLink) return false;
    const uint32_t f = fort.effectiveFlags;
    if (!(f & kFortPresent) || (f & (kFortVanishing | kFortAppearing))) return false;
    return (fort.ai.objectMask & PermissionBit()) != 0;
}

bool JumpGate::CrossesRing(Fort* fort) {
    // The outline must exist before its box is read below; that box is min x, min z, max x, max z.
    if (!fort->worldOutline.built) BuildFortOutline(fort);
    const float* fb = fort->worldOutline.box;
    if (ring.box[0] > fb[2] || fb[0] > ring.box[2] || ring.box[1] > fb[3] || fb[1] > ring.box[3]) return false;
    if (!grid_ && HeightAt(fort->x, fort->z) > fort->height + kTerrainTouchMargin) fort->terrainTouch = 1;
    // Only edges that can reach the rectangle shared by both boxes are worth pairing, so ring and
    // fortress outline are both narrowed to it.
    const float overlap[4] = {std::max(ring.box[0], fb[0]), std::max(ring.box[1], fb[1]), std::min(ring.box[2], fb[2]),
                              std::min(ring.box[3], fb[3])};
    const int32_t n = ring.count;
    if (codes_.size() < size_t(n)) codes_.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        codes_[size_t(i)] = OutlineRegionCode(ring.points[size_t(i)].x, ring.points[size_t(i)].z, overlap);
    edges_.clear();
    // Edge i runs from point i to the next, and the modulo closes the ring: with 4 points, edge 3
    // returns to point 0.
    for (int32_t i = 0; i < n; ++i)
        if (KeepEdge(codes_[size_t(i)], codes_[size_t((i + 1) % n)])) edges_.push_back(i);
    if (edges_.empty()) return false;
    if (!ClipOutlineToBox(fort, overlap[0], overlap[1], overlap[2], overlap[3])) return false;
    const std::vector<FortOutlinePoint>& fp = fort->worldOutline.points;
    const size_t fn = fp.size();
    bool crossed = false;
    for (int32_t e : edges_) {
        const GridPoint& p = ring.points[size_t(e)];
        const GridPoint& q = ring.points[size_t((e + 1) % n)];
        for (int32_t f : fort->worldOutline.listed) {
            const FortOutlinePoint& a = fp[size_t(f)];
            const FortOutlinePoint& b = fp[(size_t(f) + 1) % fn];
            float t;
            if (!SegmentsCross(p.x, p.z, q.x, q.z, a.x, a.z, b.x, b.z, &t)) continue;
            crossed = true;
            // The contact lies t of the way along the ring edge: from x 10 to 20 with t = 0.25 it
            // is at 12.5. The loops go on after a hit so that further crossings are recorded too.
            WorldContacts.Add(p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t, &ring, e);
        }
    }
    return crossed;
}

void JumpGate::TestFortress(Fort* fort) {
    if (!fort) return;
    if (live && ring.count >= 2 && MayTake(*fort) && (fort->effectiveFlags & kFortCollidesWithWorld)) {
        const float dx = fort->x - ring.centre[0], dz = fort->z - ring.centre[1];
        // The circle test comes first because CrossesRing is costlier and also adds world
        // contacts.
        if (dx * dx + dz * dz < ring.radiusSq && CrossesRing(fort)) {
            Fort** end = held + heldCount;
            // The list is bounded: a seventeenth fortress waits for the next tick.
            if (std::find(held, end, fort) == end && heldCount < kMaxHeld) held[heldCount++] = fort;
        }
    }
    // This runs whether or not the ring took the fortress, so the ordinary outline still applies
    // to refused ones and on machines that are not live.
    CollisionShape::TestFortress(fort);
}

int JumpGate::TestPoint(const float from[3], const float to[3], ShapeContact* contact) {
    if (!InBox(to[0], to[2])) return 0;
    const bool below = to[1] < TheFortTuning().GroundLevel();
    // With three parts, a point below ground tests part 2 alone, as the loop also stops at
    // partCount.
    const int32_t first = below ? 2 : 0;
    for (int32_t i = first; i < first + 2 && i < partCount; ++i) {
        const JumpGatePart& part = boxParts[i];
        if (!part.Holds(to, below)) continue;
        if (contact) {
            float a[3], b[3];
            TransformByMatrix(part.inverse, from, a);
            TransformByMatrix(part.inverse, to, b);
            if (!part.ClipMove(a, b, contact->point, contact->normal)) {
                // Started inside: the point itself, facing up.
                std::copy(to, to + 3, contact->point);
                contact->normal[0] = 0, contact->normal[1] = 1, contact->normal[2] = 0;
            }
        }
        return 1;
    }
    return 0;
}

int JumpGate::TestMovingObjectAll(MovingObject* object) {
    const float* pos = object->position;
    if (!InBox(pos[0], pos[2])) return 0;
    const float ground = TheFortTuning().GroundLevel();
    // An object exactly at ground level is tested against the flat outline parts; the boxes serve
    // only objects above it.
    if (pos[1] == ground) {
        for (int32_t i = 0; i < int32_t(parts.size()); ++i)
            if (TestMovingObject(object, i)) return 1;
        return 0;
    }
    if (pos[1] < ground) return 0;
    for (int32_t i = 0; i < partCount; ++i) {
        const JumpGatePart& part = boxParts[i];
        if (!part.Holds(pos, i >= 2)) continue;
        float a[3], b[3], contact[3], normal[3];
        TransformByMatrix(part.inverse, object->previousPosition, a);
        TransformByMatrix(part.inverse, pos, b);
        // Unlike TestPoint, an object whose move crosses no face, such as one that began inside,
        // is not bounced, and the next box is tried.
        if (!part.ClipMove(a, b, contact, normal)) continue;
        BounceMovingObject(object, contact, normal);
        return 1;
    }
    return 0;
}

void JumpGate::Update() {
    TraceCall("JumpGate::Update", this);
    if (live) {
        // Release.
        for (int32_t i = 0; i < heldCount; ++i) {
            Fort* fort = held[i];
            fort->gateLink = owner;
            fort->requestedFlags |= kFortVanishing;
            fort->UpdateFlags();
            if (instance) GameSound().PlaySoundAt(kJumpSound, position[0], position[1], position[2], 0);
        }
        heldCount = 0;
        // The old values are kept before the scan and the state copy, so one comparison below
        // catches a change in either.
        const int32_t oldState = state, oldProximity = proximity;
        // Scan.
        const uint32_t now = TheGameClock.now;
        if (now >= nextScanTime) {
            proximity = 0;
            const uint32_t bit = PermissionBit();
            for (const Fort* f = TheFortList.first; f; f = f->next) {
                if (!(f->ai.objectMask & bit)) continue;
                const float dx = f->x - position[0], dz = f->z - position[2];
                // The limit is inclusive: offsets of 60 and 80 give exactly 10000 and count as
                // near.
                if (dx * dx + dz * dz <= kNearDistanceSq) {
                    proximity = 1;
                    break;
                }
            }
            nextScanTime = now + kScanPeriodMs;
        }
        // Animate may write a new mode to this parameter later in the call; it reaches state, and
        // the network, on the next Update.
        if (owner) state = int32_t(owner->typeParams[0]);
        if (TheNetGame && (state != oldState || proximity != oldProximity)) {
            ++sequence;
            // Before the first scan proximity is still -2 and goes out as 254, which Animate
            // treats as not near because it tests only for 1.
            SendWorldObjectEvent(netId, sequence, uint8_t(proximity), state);
        }
    }
    Animate();
}

void JumpGate::Animate() {
    if (!owner || !instance || !instance->model) return;
    const float s = instance->model->frameTime;
    // Both references write into the world object: the mode is the value Update reads back as
    // state, and g is the glow time kept between calls. All limits below are multiples of the
    // model's frame time s.
    float& mode = owner->typeParams[0];
    float& g = owner->typeParams[1];
    switch (state) {
    case 0:
        if (proximity == 1) {
            g += s;
            // Past 20.5 frames the glow returns to 11, so it rises once from 0 and then repeats
            // the upper stretch.
            if (g > 20.5f * s) g = 11.0f * s;
        } else {
            // Capping at 11 first leaves the repeating stretch at once: 18 frames becomes 10, then
            // falls by one a call to 0.
            g = std::max(std::min(g, 11.0f * s) - s, 0.0f);
        }
        break;
    case 1:
        g += s;
        if (g > 11.0f * s) mode = 3.0f;
        break;
    case 2:
        // Closing runs at double speed: 18 frames becomes 9, then 7, 5, 3, 1 and 0, where the mode
        // returns to 0.
        g = std::min(g, 11.0f * s) - 2.0f * s;
        if (g < 0.0f) {
            g = 0.0f;
            mode = 0.0f;
        }
        break;
    case 3:
        g += s;
        if (g > 20.5f * s) g = 11.0f * s;
        break;
    default: break;
    }
    for (int32_t c = 0; c < kGlowChannels; ++c) instance->channelTimes[c] = g;
    // The exact comparison works because the falling branches assign or clamp to 0. While the glow
    // is on, the pulse repeats 3, 4, 5 frames, as 6 exceeds 5.5.
    if (g == 0.0f) {
        pulse = 0.0f;
    } else if (pulse == 0.0f) {
        pulse = 3.0f * s;
    } else {
        pulse += s;
        if (pulse > 5.5f * s) pulse = 3.0f * s;
    }
    instance->channelTimes[kPulseChannel] = pulse;
}

void JumpGate::ApplyNetState(const GateNetState& message) {
    if (sequence > message.sequence) return;
    sequence = message.sequence;
    state = message.state;
    proximity = message.proximity;
}

int JumpGate::AssignNetId(int32_t objectNumber, uint32_t id) {
    // The owner test is needed because ObjectNumber gives -1 without one, which a notice carrying
    // -1 would match.
    if (!owner || objectNumber != ObjectNumber()) return 0;
    netId = id;
    if (TheNetGame) NetObjects(TheNetGame)->Insert(id, this);
    return 1;
}

void JumpGate::ForgetFort(const Fort* fort) {
    int32_t kept = 0;
    // The list is closed up in order, since Update uses every entry below heldCount without a null
    // check: A, B, C without B becomes A, C and a count of 2.
    for (int32_t i = 0; i < heldCount; ++i)
        if (held[i] != fort) held[kept++] = held[i];
    for (int32_t i = kept; i < heldCount; ++i) held[i] = nullptr;
    heldCount = kept;
}

void ForgetFortInJumpGates(const Fort* fort) {
    for (JumpGate* gate : JumpGates)
        if (gate) gate->ForgetFort(fort);
}

}  // namespace velmora
