/*
 * Bounces fortresses off mountains, ore and jump gates. For each authoritative fortress the shared
 * WorldContacts list is emptied, the shapes of its sector and the gates are tested, and the
 * crossings found are reduced to one segment and one unit normal in the fortress's worldOutline.
 * The response then reads that outline, so ComputeWorldContact must run before
 * RespondToWorldCollision. Damage, sound, velocity, position and turn rate all follow from that
 * single segment.
 */
#include "world/world_collision_response.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/fort_tick.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "platform/base/trunc_to_int.h"
#include "platform/debug/call_trace.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/sector_maps.h"
#include "world/world_contacts.h"
#include "world/world_services.h"

namespace velmora {

namespace {

void TestSector(const SectorMap& map, int32_t key, Fort* fort) {
    const SectorEntry* e = map.Find(key);
    if (!e) return;
    for (uint32_t k = 0; k < e->count; ++k) e->items[k]->TestFortress(fort);
}

// Takes the offset from the fortress's centre and undoes its heading. With heading 0 the result is
// the plain offset; at a quarter turn an offset of (1, 0) becomes (0, 1).
void ToLocal(const Fort& f, float x, float z, float out[2]) {
    const float c = std::cos(f.heading), s = std::sin(f.heading);
    const float dx = x - f.x, dz = z - f.z;
    out[0] = c * dx - s * dz;
    out[1] = s * dx + c * dz;
}

}  // namespace

void ComputeWorldContact(Fort* fort) {
    const WorldContactList& list = WorldContacts;
    // Returning here leaves the previous segment and normal in the outline, so the response must
    // not be run after an empty list.
    if (list.count == 0) return;
    // 1. The farthest pair; one point, or only coincident ones, gives the
    // first point twice.
    int32_t i1 = 0, i2 = 0;
    // The comparison with best is strict, so coincident points never replace the starting pair 0,
    // 0.
    float best = 0.0f;
    for (int32_t i = 0; i < list.count; ++i)
        for (int32_t j = i + 1; j < list.count; ++j) {
            const float dx = list.entries[j].x - list.entries[i].x, dz = list.entries[j].z - list.entries[i].z;
            const float d2 = dx * dx + dz * dz;
            if (d2 > best) best = d2, i1 = i, i2 = j;
        }
    const float x1 = list.entries[i1].x, z1 = list.entries[i1].z;
    const float x2 = list.entries[i2].x, z2 = list.entries[i2].z;
    FortWorldOutline& w = fort->worldOutline;
    w.contactSegment[0][0] = x1, w.contactSegment[0][1] = z1;
    w.contactSegment[1][0] = x2, w.contactSegment[1][1] = z2;
    // 2, 3. The normal, turned by the vote of the crossed edges.
    float nx = z1 - z2, nz = x2 - x1;
    int32_t negative = 0, positive = 0;
    // The perpendicular of the segment may point either way. Each crossed edge votes through the
    // sign of its cross product with it; contacts without an outline of at least two points have
    // no vote.
    for (int32_t i = 0; i < list.count; ++i) {
        const WorldContact& c = list.entries[i];
        if (!c.polygon || c.polygon->count < 2) continue;
        const GridPoint& p = c.polygon->points[size_t(c.edge)];
        // The last edge closes the outline: with 4 points, edge 3 runs from point 3 to point 0.
        const GridPoint& q = c.polygon->points[size_t((c.edge + 1) % c.polygon->count)];
        ((q.x - p.x) * nz - (q.z - p.z) * nx < 0.0f ? negative : positive) += 1;
    }
    // A tie keeps the normal as it was computed.
    if (negative > positive) nx = -nx, nz = -nz;
    // 4.
    float length = std::sqrt(nx * nx + nz * nz);
    // A single point gives no perpendicular, so the normal runs from the fortress's centre to the
    // contact. If the two coincide, +z is used, which keeps the division below away from zero.
    if (length == 0.0f) {
        nx = x1 - fort->x, nz = z1 - fort->z;
        length = std::sqrt(nx * nx + nz * nz);
        if (length == 0.0f) nx = 0.0f, nz = 1.0f, length = 1.0f;
    }
    w.contactNormal[0] = nx / length;
    w.contactNormal[1] = nz / length;
}

void RespondToWorldCollision(Fort* fort) {
    const FortTuning& tuning = TheFortTuning();
    const FortWorldOutline& w = fort->worldOutline;
    const float x1 = w.contactSegment[0][0], z1 = w.contactSegment[0][1];
    const float x2 = w.contactSegment[1][0], z2 = w.contactSegment[1][1];
    const float nx = w.contactNormal[0], nz = w.contactNormal[1];
    // 1. Local contact points.
    const bool secondFirst = (x2 - x1) * nz - (z2 - z1) * nx <= 0.0f;
    // The ends are ordered so that the cross product of the segment with the normal is not
    // negative, whichever way the vote turned the normal.
    ToLocal(*fort, secondFirst ? x2 : x1, secondFirst ? z2 : z1, fort->contact.segment[0]);
    ToLocal(*fort, secondFirst ? x1 : x2, secondFirst ? z1 : z2, fort->contact.segment[1]);
    // 2.
    fort->MarkContactHexes(3, 1);
    // 3. The lever; a contact on the centre takes the normal's direction.
    const float mx = (x1 + x2) * 0.5f, mz = (z1 + z2) * 0.5f;
    const float reach = fort->boundingRadius * (1.0f + tuning.WorldLeverFactor());
    const float rx = mx - fort->x, rz = mz - fort->z;
    const float lever = std::sqrt(rx * rx + rz * rz);
    // At zero lever there is no direction to divide out, so the unit normal stands in for it.
    const float ux = lever > 0.0f ? rx / lever : nx, uz = lever > 0.0f ? rz / lever : nz;
    const float angle = lever > 0.0f ? FastAtan2(rx, rz) : FastAtan2(nx, nz);
    // 4. The fortress's velocity at the contact.
    const float spin = FastCos(fort->turnRate - kHalfPi) * lever;
    // Turning adds sin(turnRate) times the lever, at right angles to the lever, to the velocity of
    // the centre.
    const float vax = fort->velocityX + spin * uz, vaz = fort->velocityZ - spin * ux;
    float speed = std::sqrt(vax * vax + vaz * vaz);
    // At standstill the contact is treated as moving along the normal at 0.1, so a resting
    // fortress that touches a shape still gets a response.
    float dx = nx, dz = nz;
    if (speed == 0.0f)
        speed = 0.1f;
    else
        dx = vax / speed, dz = vaz / speed;
    // 5. Moving away: nothing.
    const float vn = dx * nx + dz * nz;
    // The direction has unit length, so vn is the cosine of the angle to the normal and not a
    // speed.
    if (vn < 0.0f) return;
    const float vt = speed * (dx * nz - dz * nx);
    // 6. The world: 1000 times the fortress's mass, at rest.
    const float m = fort->mass, e = tuning.WorldRestitution();
    // The mass cancels out: the factor is (1 - 1000e) / 1001, so e = 0.5 returns about -0.4985 of
    // the approach speed. The test only guards the division for a massless fortress.
    const float aN = m != 0.0f ? (m - e * 1000.0f * m) / (1001.0f * m) * vn * speed : 0.0f;
    // The wanted velocity, reversed normal part plus unchanged sliding part, less the present
    // velocity gives the change to apply.
    float dvx = aN * nx + vt * nz - fort->velocityX;
    float dvz = aN * nz - vt * nx - fort->velocityZ;
    // 7. Damage.
    int32_t d = TruncToInt(std::sqrt(dvx * dvx + dvz * dvz) * tuning.WorldContactDamageScale());
    // Both sides of the ratio are raised to at least 1, so q is defined and not zero. With total
    // 100 and d 400, q is 0.25: the velocity change shrinks to a quarter and the damage becomes
    // 100 + 1 = 101.
    if (fort->contact.total == 0) fort->contact.total = 1;
    if (d == 0) d = 1;
    const float q = std::min(float(fort->contact.total) / float(d), 1.0f);
    dvx *= q, dvz *= q;
    d = TruncToInt(q * float(d)) + 1;
    // This flag removes the damage only; the push below still happens, already scaled by q.
    if (fort->damageFlags & kFortNoWorldContactDamage) d = 0;
    // 8.
    const int sound = !(fort->kindFlags & 0x10) && d > 400 ? 23 : 16;
    GameSound().PlaySoundAt(sound, mx, tuning.FlightHeight(), mz, 0);
    // 9.
    fort->contact.contactDamage = d;
    fort->ApplyContactDamage(3, fort->ownId);
    // 10. The push, without a turn limit.
    const float size = std::sqrt(dvx * dvx + dvz * dvz);
    if (size > 0.0f) {
        // k is the share of the change that moves the fortress; the rest turns it. With lever 30
        // and reach 40 the first term is 0.25, while a change pointing straight back along the
        // lever gives 1.
        const float k = std::max(reach > 0.0f ? 1.0f - lever / reach : 0.0f, -(dvx / size * ux + dvz / size * uz));
        fort->velocityX += k * dvx;
        fort->velocityZ += k * dvz;
        // A small step away from the contact, made before the world bounds are enforced so that
        // the step cannot carry the fortress outside.
        fort->x -= 0.2f * ux;
        fort->z -= 0.2f * uz;
        KeepFortInsideWorld(fort);
        // The turn rate is replaced, not added to: it is the angle by which the lever swings when
        // its end moves by the remaining share.
        fort->turnRate = FastAtan2(rx + (1.0f - k) * dvx, rz + (1.0f - k) * dvz) - angle;
    }
    // 11.
    fort->builderCooldown = fort->placementCooldown = kContactCooldownTicks;
}

void CheckFortressWorldCollisions() {
    TraceCall("CheckFortressWorldCollisions");
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        if (!fort->authoritative) continue;
        // 1, 2.
        WorldContacts.Clear();
        // The key comes from the centre alone, so one sector is looked up per map.
        const int32_t key = SectorKeyAt(fort->x, fort->z);
        TestSector(SectorMaps[kFortMountainMap], key, fort);
        TestSector(SectorMaps[kFortOreMap], key, fort);
        // 3.
        for (JumpGate* gate : JumpGates) gate->TestFortress(fort);
        // 4.
        if (WorldContacts.count == 0) continue;
        ComputeWorldContact(fort);
        RespondToWorldCollision(fort);
    }
    // Leaves no outline pointers of the last fortress counted in the list.
    WorldContacts.Clear();
}

}  // namespace velmora
