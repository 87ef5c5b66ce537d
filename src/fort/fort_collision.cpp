/*
 * CheckFortressCollisions clears the built flag of every outline, then walks the fortress list so
 * that each pair comes up once. TestFortPair narrows a pair down from distance to bounding boxes
 * to the edges near the boxes' overlap, and IntersectFortOutlines leaves the contact segment in
 * both fortresses. RespondToFortCollision starts from that segment, so it must follow a successful
 * test, and its first argument must be an authoritative fortress. It turns the relative velocity
 * at the contact into new speeds and damage; a partner that is not authoritative gets no damage or
 * impulse here, only a notice.
 */
#include "fort/fort_collision.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_outline.h"
#include "fort/fort_tick.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "platform/base/trunc_to_int.h"
#include "platform/debug/call_trace.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"

namespace velmora {

namespace {

constexpr float kTiny = 0.0001f;

struct Vec2 {
    float x = 0.0f, z = 0.0f;
};
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.z - b.z}; }
Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.z + b.z}; }
Vec2 operator*(float k, Vec2 a) { return {k * a.x, k * a.z}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.z * b.z; }
float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.z * a.z); }

// A point of the world in the fortress's own frame.
void ToLocal(const Fort& f, float x, float z, float out[2]) {
    // This is the inverse of the rotation in BuildFortOutline. At heading pi/2 a world offset of
    // (1, 0) becomes local (0, 1), which that function turns back into (1, 0).
    const float c = std::cos(f.heading), s = std::sin(f.heading);
    const float dx = x - f.x, dz = z - f.z;
    out[0] = c * dx - s * dz;
    out[1] = s * dx + c * dz;
}

// A fortress's lever to the contact point: r, its unit direction u (the
// fallback when it is too short), its length and angle.
struct Lever {
    Vec2 r, u;
    float length = 0.0f, angle = 0.0f, reach = 0.0f;
};

// r runs from the fortress's centre to the contact point m. The fallback direction points at the
// other fortress, and coincident serves when even the centres agree, so u has a usable direction
// in each case.
Lever MakeLever(const Fort& f, Vec2 m, Vec2 towardOther, Vec2 coincident, float leverFactor) {
    Lever l;
    l.r = m - Vec2{f.x, f.z};
    l.length = Length(l.r);
    if (l.length > kTiny) {
        l.u = (1.0f / l.length) * l.r;
    } else {
        const float d = Length(towardOther);
        l.u = d > 0.0f ? (1.0f / d) * towardOther : coincident;
    }
    // The angle is measured from the z axis towards x; ApplyImpulse subtracts it from an angle
    // taken with the same argument order.
    l.angle = FastAtan2(l.r.x, l.r.z);
    l.reach = f.boundingRadius * (1.0f + leverFactor);
    return l;
}

// The velocity of the fortress at the end of its lever.
Vec2 ContactVelocity(const Fort& f, const Lever& l) {
    // The cosine shifted by a quarter turn is the sine of the turn rate. For a lever along z, u =
    // (0, 1), a positive rate moves its end towards +x, which is the direction (u.z, -u.x) used
    // below.
    const float spin = FastCos(f.turnRate - kHalfPi) * l.length;
    return {f.velocityX + spin * l.u.z, f.velocityZ - spin * l.u.x};
}

// Velocity, position and turn of a fortress after an impulse dv at its lever.
void ApplyImpulse(Fort* f, const Lever& l, Vec2 dv, float turnLimit) {
    const float size = Length(dv);
    // A vanishing impulse has no direction to normalise; position and turn rate then stay as they
    // are too.
    if (size <= kTiny) return;
    const Vec2 d = (1.0f / size) * dv;
    // k is the part of the impulse that moves the centre, the rest turns the fortress. An impulse
    // straight from the contact towards the centre gives k = 1 and no turn. A sideways one at
    // length 5 with reach 20 gives max(0.75, 0) = 0.75, leaving a quarter for the turn.
    const float k = std::max(l.reach > 0.0f ? 1.0f - l.length / l.reach : 0.0f, -Dot(d, l.u));
    f->velocityX += k * dv.x;
    f->velocityZ += k * dv.z;
    // u points at the contact, so subtracting it moves the fortress away. The world limit is
    // applied afterwards because this step may cross it.
    f->x -= kContactPush * l.u.x;
    f->z -= kContactPush * l.u.z;
    KeepFortInsideWorld(f);
    // The turning part displaces the end of the lever, and the angle between the old and the new
    // lever becomes the turn rate. It replaces the previous rate instead of adding to it.
    const Vec2 turned = l.r + (1.0f - k) * dv;
    const float turn = FastAtan2(turned.x, turned.z) - l.angle;
    // A fortress that may not turn (maximum 0) is not spun by a contact.
    const float limit = std::fabs(turnLimit);
    f->turnRate = std::clamp(turn, -limit, limit);
}

// Edge i runs from point i to the next one, and the last edge closes the outline back to point 0.
// The region code of an edge's end is carried over as the start of the next, so each point is
// classified once.
int32_t ListEdges(const FortOutlinePoint* points, size_t n, const float box[4], std::vector<int32_t>* listed) {
    listed->clear();
    if (n < 2) return 0;
    const int first = OutlineRegionCode(points[0].x, points[0].z, box);
    int previous = first;
    for (size_t i = 0; i < n; ++i) {
        const int next = i + 1 < n ? OutlineRegionCode(points[i + 1].x, points[i + 1].z, box) : first;
        if (KeepEdge(previous, next)) listed->push_back(int32_t(i));
        previous = next;
    }
    return int32_t(listed->size());
}

}  // namespace

void BuildFortOutline(Fort* fort) {
    FortWorldOutline& w = fort->worldOutline;
    const FortMeshData& m = fort->mesh;
    // The stored count may not exceed the points really held by the mesh.
    const int32_t n = std::clamp(m.outlineCount, int32_t(0), int32_t(m.outline.size()));
    w.points.resize(size_t(n));
    // The box starts inverted so that the first point sets all four sides. Without points it stays
    // inverted.
    w.box[0] = w.box[1] = 50000.0f;
    w.box[2] = w.box[3] = -50000.0f;
    const float c = std::cos(fort->heading), s = std::sin(fort->heading);
    for (int32_t i = 0; i < n; ++i) {
        const float lx = m.outline[size_t(i)].x, lz = m.outline[size_t(i)].z;
        FortOutlinePoint& p = w.points[size_t(i)];
        p.x = lx * c + lz * s + fort->x;
        p.z = lz * c - lx * s + fort->z;
        w.box[0] = std::min(w.box[0], p.x);
        w.box[1] = std::min(w.box[1], p.z);
        w.box[2] = std::max(w.box[2], p.x);
        w.box[3] = std::max(w.box[3], p.z);
    }
    // Later pairs of the same pass reuse this outline until CheckFortressCollisions clears the
    // flag again.
    w.built = 1;
}

int32_t ClipOutlineToBox(Fort* fort, float minX, float minZ, float maxX, float maxZ) {
    // The points themselves are not cut; only the list of edge indices is replaced, which
    // IntersectFortOutlines then reads.
    FortWorldOutline& w = fort->worldOutline;
    const float box[4] = {minX, minZ, maxX, maxZ};
    return ListEdges(w.points.data(), w.points.size(), box, &w.listed);
}

int32_t FindQuadEdgesInBox(const float quad[4][2], const float box[4], int32_t edges[4]) {
    const FortOutlinePoint points[4] = {{quad[0][0], quad[0][1]}, {quad[1][0], quad[1][1]},
                                        {quad[2][0], quad[2][1]}, {quad[3][0], quad[3][1]}};
    std::vector<int32_t> listed;
    const int32_t n = ListEdges(points, 4, box, &listed);
    // Entries of edges beyond the returned count are left untouched.
    for (int32_t i = 0; i < n; ++i) edges[i] = listed[size_t(i)];
    return n;
}

// Only the listed edges are compared, so both outlines must have been through ClipOutlineToBox for
// this pair.
int IntersectFortOutlines(Fort* a, Fort* b) {
    const std::vector<FortOutlinePoint>& pa = a->worldOutline.points;
    const std::vector<FortOutlinePoint>& pb = b->worldOutline.points;
    Vec2 kept[kMaxOutlineCrossings];
    int32_t count = 0;
    for (int32_t ea : a->worldOutline.listed) {
        const FortOutlinePoint p = pa[size_t(ea)], q = pa[(size_t(ea) + 1) % pa.size()];
        for (int32_t eb : b->worldOutline.listed) {
            // This leaves the inner loop only; once the array is full, each remaining edge of a
            // stops here at once, before anything is written past the end.
            if (count >= kMaxOutlineCrossings) break;
            const FortOutlinePoint r = pb[size_t(eb)], s = pb[(size_t(eb) + 1) % pb.size()];
            float t;
            if (!SegmentsCross(p.x, p.z, q.x, q.z, r.x, r.z, s.x, s.z, &t)) continue;
            // t is the fraction along a's edge: from (0, 0) to (4, 0) with t = 0.25 the crossing
            // is (1, 0).
            kept[count++] = {p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t};
        }
    }
    if (count == 0) return 0;
    // The farthest pair; one point (or only coincident ones) gives a
    // segment of length 0 on it.
    Vec2 e1 = kept[0], e2 = kept[0];
    float best = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j) {
            const Vec2 d = kept[j] - kept[i];
            const float d2 = Dot(d, d);
            if (d2 > best) best = d2, e1 = kept[i], e2 = kept[j];
        }
    // Both fortresses get the same world segment, so the response may read it from either.
    for (Fort* f : {a, b}) {
        f->worldOutline.contactSegment[0][0] = e1.x, f->worldOutline.contactSegment[0][1] = e1.z;
        f->worldOutline.contactSegment[1][0] = e2.x, f->worldOutline.contactSegment[1][1] = e2.z;
    }
    return 1;
}

int TestFortPair(Fort* a, Fort* b) {
    const float dx = a->x - b->x, dz = a->z - b->z;
    const float d2 = dx * dx + dz * dz;
    // Two circles can touch only if their centres are no farther apart than the sum of the radii,
    // which never exceeds the larger diameter. Comparing with either squared diameter therefore
    // needs no square root.
    if (!(d2 < a->boundingDiameterSq || d2 < b->boundingDiameterSq)) return 0;
    if (!a->worldOutline.built) BuildFortOutline(a);
    if (!b->worldOutline.built) BuildFortOutline(b);
    const float* ba = a->worldOutline.box;
    const float* bb = b->worldOutline.box;
    if (ba[0] > bb[2] || bb[0] > ba[2] || ba[1] > bb[3] || bb[1] > ba[3]) return 0;
    // Crossings can lie only where both boxes overlap, so edges that cannot reach this area are
    // dropped before the pairwise test.
    const float box[4] = {std::max(ba[0], bb[0]), std::max(ba[1], bb[1]), std::min(ba[2], bb[2]),
                          std::min(ba[3], bb[3])};
    if (!ClipOutlineToBox(a, box[0], box[1], box[2], box[3])) return 0;
    if (!ClipOutlineToBox(b, box[0], box[1], box[2], box[3])) return 0;
    return IntersectFortOutlines(a, b);
}

void RespondToFortCollision(Fort* a, Fort* b) {
    const FortTuning& tuning = TheFortTuning();
    const bool remote = !b->authoritative;
    const float(&seg)[2][2] = a->worldOutline.contactSegment;
    const Vec2 p1{seg[0][0], seg[0][1]}, p2{seg[1][0], seg[1][1]};
    const Vec2 centreA{a->x, a->z}, centreB{b->x, b->z};
    // 1. The normal; a segment too short takes the centre line, and
    // coincident centres the x axis.
    Vec2 n{p1.z - p2.z, p2.x - p1.x};
    const float segment = Length(n);
    if (segment > kTiny) {
        // The vector is the segment turned by a quarter turn; its sign is still arbitrary and is
        // settled by the vote.
        n = (1.0f / segment) * n;
    } else {
        const Vec2 ab = centreB - centreA;
        const float d = Length(ab);
        n = d > 0.0f ? (1.0f / d) * ab : Vec2{1.0f, 0.0f};
    }
    // 2. The vote of the fortress with fewer listed edges.
    Fort* voter = a->worldOutline.listed.size() < b->worldOutline.listed.size() ? a : b;
    // Each listed edge votes by whether it runs along (n.z, -n.x): with n = (0, 1), an edge
    // towards +x counts as atLeast. The result depends on the direction in which the outline
    // points are ordered.
    int32_t atLeast = 0, below = 0;
    const std::vector<FortOutlinePoint>& vp = voter->worldOutline.points;
    for (int32_t e : voter->worldOutline.listed) {
        const FortOutlinePoint p = vp[size_t(e)], q = vp[(size_t(e) + 1) % vp.size()];
        ((q.x - p.x) * n.z - (q.z - p.z) * n.x >= 0.0f ? atLeast : below) += 1;
    }
    // The second fortress faces the contact from the opposite side, so its vote is read the other
    // way round. The later steps take n as pointing from a to b.
    if (voter == b) n = -1.0f * n;
    if (atLeast < below) n = -1.0f * n;
    for (Fort* f : {a, b}) f->worldOutline.contactNormal[0] = n.x, f->worldOutline.contactNormal[1] = n.z;
    // 3. Local contact points.
    const bool secondFirst = (p2.x - p1.x) * n.z - (p2.z - p1.z) * n.x <= 0.0f;
    // The ends are ordered along (n.z, -n.x) for a and in reverse for b, because the marking code
    // chooses a side of the segment by its direction.
    const Vec2 firstA = secondFirst ? p2 : p1, lastA = secondFirst ? p1 : p2;
    ToLocal(*a, firstA.x, firstA.z, a->contact.segment[0]);
    ToLocal(*a, lastA.x, lastA.z, a->contact.segment[1]);
    ToLocal(*b, lastA.x, lastA.z, b->contact.segment[0]);
    ToLocal(*b, firstA.x, firstA.z, b->contact.segment[1]);
    // 4.
    a->MarkContactHexes(2, 1);
    // The marks of a remote fortress are cleared at once since no damage is spread over them here;
    // its sums stay and still feed the damage formula.
    b->MarkContactHexes(2, remote ? 0 : 1);
    FortCollisionNotice notice;
    if (remote) {
        notice.netIdB = b->networkId;
        notice.netIdA = a->networkId;
        notice.playerA = a->ownId;
        notice.contactPoints[0] = b->contact.segment[0][0], notice.contactPoints[1] = b->contact.segment[0][1];
        notice.contactPoints[2] = b->contact.segment[1][0], notice.contactPoints[3] = b->contact.segment[1][1];
    }
    // 5. Levers.
    const Vec2 m = 0.5f * (p1 + p2);
    const Lever la = MakeLever(*a, m, centreB - centreA, {1.0f, 0.0f}, tuning.FortLeverFactor());
    const Lever lb = MakeLever(*b, m, centreA - centreB, {-1.0f, 0.0f}, tuning.FortLeverFactor());
    // 6. Contact velocities.
    const Vec2 va = ContactVelocity(*a, la), vb = ContactVelocity(*b, lb);
    Vec2 u = va - vb;
    float speed = Length(u);
    Vec2 dir = speed > kTiny ? (1.0f / speed) * u : n;
    // Fortresses that overlap without relative motion are treated as closing slowly along the
    // normal, so they still receive an impulse and the push.
    if (speed <= kTiny) speed = 0.1f;
    // 7. Separating: nothing more.
    const float vn = Dot(dir, n);
    // This also skips damage, sound, notice and cooldowns; the segment, normal and marks are
    // already written.
    if (vn < 0.0f) return;
    const float vt = speed * (dir.x * n.z - dir.z * n.x);
    // 8. Impulse.
    const float w = vn * speed, e = tuning.FortRestitution(), mu = tuning.FortFriction();
    const float ma = a->mass, mb = b->mass;
    const Vec2 t{n.z, -n.x};
    const FortContactSpeeds speeds = ContactSpeeds(ma, mb, w, vt, e, mu);
    const float aN = speeds.normalA, bN = speeds.normalB, vtB = speeds.tangentB;
    // The speeds are relative to b's contact point, hence vb is added to both. a keeps its whole
    // tangential speed while b takes over only what friction allows.
    const Vec2 newA = vb + aN * n + vt * t, newB = vb + bN * n + vtB * t;
    Vec2 dva = newA - Vec2{a->velocityX, a->velocityZ};
    Vec2 dvb = newB - Vec2{b->velocityX, b->velocityZ};
    // 9. Damage.
    const float scale = tuning.FortContactDamageScale();
    int32_t da = TruncToInt(Length(dva) * a->contact.unitMassSum * scale);
    int32_t db = TruncToInt(Length(dvb) * b->contact.unitMassSum * scale);
    // Both totals and damages are raised to at least 1, so the quotients below neither divide by
    // zero nor make the share zero.
    if (a->contact.total == 0) a->contact.total = 1;
    if (b->contact.total == 0) b->contact.total = 1;
    if (da == 0) da = 1;
    if (db == 0) db = 1;
    // 10.
    float q = 1.0f;
    // The smaller share limits both sides, so impulse and damage shrink together. With 300 hit
    // points against a damage of 1200, q is 0.25. For a remote partner q stays 1.
    if (!remote) q = std::min(float(a->contact.total) / float(da), float(b->contact.total) / float(db));
    q = std::min(q, 1.0f);
    dva = q * dva;
    dvb = q * dvb;
    da = SharedContactDamage(da, q);
    db = SharedContactDamage(db, q);
    // 11.
    if (a->damageFlags & kFortHundredfoldContact) db *= kHeavyRamFactor;
    if (b->damageFlags & kFortHundredfoldContact) da *= kHeavyRamFactor;
    // Applied after the hundredfold factor, so a fortress exempt from contact damage takes none
    // even from a heavy rammer.
    if (a->damageFlags & kFortNoContactDamage) da = 0;
    if (b->damageFlags & kFortNoContactDamage) db = 0;
    // Both damages are halved, and b's half travels in the notice instead of being applied here.
    if (remote) {
        da >>= 1;
        db >>= 1;
        notice.contactDamage = db;
    }
    // 12.
    a->contact.contactDamage = da;
    // The damage must be stored in contact first, because ApplyContactDamage reads it from there.
    a->ApplyContactDamage(2, b->ownId);
    if (!remote) {
        b->contact.contactDamage = db;
        b->ApplyContactDamage(2, a->ownId);
    }
    // 13.
    const bool heavy = (a->kindFlags & 0x10) || (b->kindFlags & 0x10);
    const int sound = ContactSound(da, heavy);
    GameSound().PlaySoundAt(sound, m.x, tuning.FlightHeight(), m.z, 0);
    // 14.
    ApplyImpulse(a, la, dva, kContactTurnLimit * a->maxTurnRate);
    // Only fortresses simulated here are moved; the levers were measured before either one was
    // pushed.
    if (!remote) ApplyImpulse(b, lb, dvb, kContactTurnLimit * b->maxTurnRate);
    // 15.
    if (remote) SendFortCollision(notice);
    // 16.
    for (Fort* f : {a, b}) f->builderCooldown = f->placementCooldown = kContactCooldownTicks;
}

FortContactSpeeds ContactSpeeds(float massA, float massB, float approach, float tangent, float restitution,
                                float friction) {
    FortContactSpeeds s;
    const float sum = massA + massB;
    if (sum != 0.0f) {
        // With equal masses, restitution 0.5 and approach 4, a keeps 1 and b gets 3: the sum stays
        // 4 and they part at half the approach speed. A mass sum of 0 leaves both at 0.
        s.normalA = (massA - restitution * massB) / sum * approach;
        s.normalB = (1.0f + restitution) * massA / sum * approach;
    }
    // With friction 0.2 and approach 4 the limit is 0.8, so a tangential speed of 3 passes on 0.8.
    const float limit = std::fabs(friction * approach);
    s.tangentB = tangent == 0.0f ? 0.0f : std::clamp(tangent, -limit, limit);
    return s;
}

int32_t SharedContactDamage(int32_t damage, float share) {
    // A damage of 1200 at share 0.25 gives 300 / 0.08366667, cut to 3585, plus 1 is 3586. The
    // added 1 keeps even a tiny contact from giving 0.
    return TruncToInt(float(damage) * share / kContactDamageUnit) + 1;
}

int ContactSound(int32_t damageA, bool heavy) {
    if (damageA <= kLightContactDamage) return 16;
    return heavy ? 17 : 23;
}

void CheckFortressCollisions() {
    TraceCall("CheckFortressCollisions");
    // All flags are cleared before the first pair, since fortresses may have moved or turned since
    // the last pass.
    for (Fort* f = TheFortList.first; f; f = f->next) f->worldOutline.built = 0;
    for (Fort* a = TheFortList.first; a; a = a->next) {
        if (!(a->effectiveFlags & kFortCollidesWithForts)) continue;
        // Starting after a keeps a fortress from meeting itself and a pair from being handled
        // twice.
        for (Fort* b = a->next; b; b = b->next) {
            if (!(b->effectiveFlags & kFortCollidesWithForts)) continue;
            if (!a->authoritative && !b->authoritative) continue;
            if (!TestFortPair(a, b)) continue;
            // The response treats its second fortress as the one that may
            // be remote.
            if (a->authoritative)
                RespondToFortCollision(a, b);
            else
                RespondToFortCollision(b, a);
        }
    }
}

}  // namespace velmora
