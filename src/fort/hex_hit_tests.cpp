/*
 * Finds where a moving object's path meets a fortress, its shields or its outline. The main test
 * turns the stretch since the object's last check into fortress-frame cell coordinates, using the
 * fortress's earlier pose for the start, and samples it cell by cell until a shield or a hex ends
 * it; the object is then set back to that point. Shield hits are noted in the shared LastHexHit.
 * The outline test is separate and has two stages: edges near a box are listed in the mesh first,
 * then a segment is intersected with the listed edges only.
 */
#include "fort/hex_hit_tests.h"

#include <cmath>

#include "fort/cell_unit_entries.h"
#include "fort/fort.h"
#include "fort/hex_damage.h"
#include "fort/last_hex_hit.h"
#include "fort/shield_effect_table.h"
#include "game/game_clock.h"
#include "game/game_limits.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/target_ref.h"

namespace velmora {

namespace {

constexpr int kMaxOutlineCrossings = 10;
constexpr float kHexSide = HexSize / kSqrt3;  // T
// The farthest a cell coordinate (a row, or a half-column, the smaller
// step) of a place of the world lies from the grid's, in the frame of a
// fortress that is in the world too: the world's diagonal (twice its half
// extent times the square root of two) in half-columns, and the grid's own
// 33 beside it.
constexpr float kMostCellSteps = 2.0f * 1.4142136f * kMostCoordinate / HexHalfSize + 33.0f;
// Two coordinates within the bound can differ by twice the bound, and 2147483520 is the largest
// float below 2^31, so converting the step count to int cannot overflow.
static_assert(2.0f * kMostCellSteps < 2147483520.0f, "a path's steps and its cells fit an int");

// The sign tells on which side of a the vector b lies; 0 means they are parallel.
float Cross(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

// Numbers the nine regions around a box given as low x, low z, high x, high z: 0 to 2 across, plus
// 3 for each step in z. Inside is 4, and beyond high x at a middle z is 2 + 3 = 5.
int RegionCode(float x, float z, const float box[4]) {
    const int cx = (x >= box[0] ? 1 : 0) + (x > box[2] ? 1 : 0);
    const int cz = (z >= box[1] ? 1 : 0) + (z > box[3] ? 1 : 0);
    return cx + 3 * cz;
}

// Both ends beyond the same side of the box.
bool SameOutside(int a, int b) {
    // This only rules edges out. Codes 0 and 6 share the low x side and are dropped; codes 3 and 1
    // share no side, so that edge is kept even though it may pass the corner without entering the
    // box.
    const int ax = a % 3, az = a / 3, bx = b % 3, bz = b / 3;
    return (ax == 0 && bx == 0) || (ax == 2 && bx == 2) || (az == 0 && bz == 0) || (az == 2 && bz == 2);
}

// The cell coordinates (row r, half-column q) of a fortress-frame point.
void CellCoordinates(float lx, float lz, float* r, float* q) {
    *r = (33.0f * HexHalfRowPitch - lz) / HexRowPitch;
    *q = (lx + 33.0f * HexHalfSize) / HexHalfSize;
}

bool ShieldInBand(const FortUnit* unit, float speedSquared) {
    return unit->shield.on && speedSquared >= unit->shield.bandLow && speedSquared <= unit->shield.bandHigh;
}

// The unit the object was launched from (it is never hit by its own shot).
const FortUnit* LaunchUnit(const MovingObject* object) {
    return object->launcher.kind == kTargetUnit ? static_cast<const FortUnit*>(object->launcher.reference) : nullptr;
}

}  // namespace

// Subtracting as unsigned and reading the result as signed survives a wrap of the tick counter:
// now = 2 and checkTick = 0xFFFFFFFE give 4. A check tick in the future counts as 0, and an older
// one than the history reaches is cut to its length.
int TicksSinceCheck(uint32_t now, uint32_t checkTick) {
    const int32_t n = int32_t(now - checkTick);
    if (n < 0) return 0;
    return n > kFortHistorySize ? kFortHistorySize : int(n);
}

void FortPoseTicksAgo(const Fort* fort, int ticks, float* x, float* z, float* heading) {
    if (ticks <= 0) {
        *x = fort->x, *z = fort->z, *heading = fort->heading;
        return;
    }
    if (ticks > kFortHistorySize) ticks = kFortHistorySize;
    // The mask also brings a negative difference back into the ring: index 2 and 5 ticks give size
    // - 3. This needs a history size that is a power of two.
    const int i = (fort->historyIndex - ticks) & (kFortHistorySize - 1);
    *x = fort->positionHistory[i][0];
    *z = fort->positionHistory[i][1];
    *heading = fort->headingHistory[i];
}

void WorldToFortFrame(float fx, float fz, float heading, float wx, float wz, float* lx, float* lz) {
    // FastCos(heading - pi/2) is the sine. At heading pi/2 a point 5 along world +x comes out as
    // lz = 5, straight ahead.
    const float c = FastCos(heading);
    const float s = FastCos(heading - kHalfPi);
    const float dx = wx - fx, dz = wz - fz;
    *lx = c * dx - s * dz;
    *lz = c * dz + s * dx;
}

// cellOut is written only when a hex is hit; a shield hit on a cell leaves its cell and unit in
// LastHexHit. On a hit o->position is moved back along the path, and o->damage may have shrunk
// even when the result is kHexHitNone.
int CollideObjectWithFortHexes(Fort* fort, MovingObject* o, HexPos* cellOut, int shieldCheck) {
    if (!fort || !o) return kHexHitNone;
    // 1.
    const int n = TicksSinceCheck(TheGameClock.tickCounter + TickIndex, o->lastCheckTick);
    float ox, oz, oh;
    FortPoseTicksAgo(fort, n, &ox, &oz, &oh);
    // 2.
    float l0x, l0z, l1x, l1z;
    // The start is seen from the pose the fortress had at the last check and the end from its
    // present one, so the path includes the fortress's own movement and turning. Using one pose
    // for both could miss hexes that swept across the object.
    WorldToFortFrame(ox, oz, oh, o->lastCheckedPosition[0], o->lastCheckedPosition[2], &l0x, &l0z);
    WorldToFortFrame(fort->x, fort->z, fort->heading, o->position[0], o->position[2], &l1x, &l1z);
    float r, q, r1, q1;
    CellCoordinates(l0x, l0z, &r, &q);
    CellCoordinates(l1x, l1z, &r1, &q1);
    float h = o->lastCheckedPosition[1] - fort->height;
    const float h1 = o->position[1] - fort->height;
    const bool own = o->firingFort == fort;
    // 3.
    if (shieldCheck && !own && (fort->kindFlags & kFortKindWideShield)) {
        const float dx = o->position[0] - fort->x;
        const float dy = o->position[1] - TheFortTuning().FlightHeight();
        const float dz = o->position[2] - fort->z;
        // Compares distance with radius without a square root: four times the squared distance
        // against the squared diameter. With a diameter of 20, a distance of 9 gives 324 < 400 and
        // is inside.
        if (4.0f * (dx * dx + dy * dy + dz * dz) < fort->boundingDiameterSq) {
            LastHexHit.kind = kHitShield;
            ClampObjectToFortShield(fort, o);
            if (o->flags & kObjectOtherShieldsAbsorb) {
                int code = kHexHitNone;
                AbsorbFortHit(fort, o->damage, o, &code);
                return code;
            }
        }
    }
    // 4. The path's cells, a row or a half-column a step. Between two
    // places of the world it takes fewer steps than an int holds; a path
    // from or to a point no place of the world can be (a value that is not
    // a number among them) crosses no cell of this grid.
    if (!WithinBound(r, kMostCellSteps) || !WithinBound(q, kMostCellSteps) || !WithinBound(r1, kMostCellSteps) ||
        !WithinBound(q1, kMostCellSteps))
        return kHexHitNone;
    const float dr = r1 - r, dq = q1 - q;
    // The longer axis sets the number of steps, so neither coordinate moves as much as two units a
    // step: dr = 3.2 and dq = -7.9 give 7 steps of about 0.46 and -1.13. A path with 0 steps still
    // has its start tested once.
    const int steps = int(std::fmax(std::fabs(dr), std::fabs(dq)));
    const float sr = steps ? dr / float(steps) : 0.0f;
    const float sq = steps ? dq / float(steps) : 0.0f;
    const float sh = steps ? (h1 - h) / float(steps) : 0.0f;
    int code = kHexHitNone;
    int at = 0;
    const FortUnit* launchUnit = LaunchUnit(o);
    // 5.
    for (int i = 0; i < (steps ? steps : 1) && code == kHexHitNone; ++i) {
        // An odd row sits one half-column further right, which is taken off before halving. The
        // core's centre has r = 16.5 and q = 33, giving row 16 and column int(16.5) = 16.
        const int y = int(r);
        const int x = int((q - float(y & 1)) / 2.0f);
        // The conversion to int rounds towards zero, so r = -0.5 would pass for row 0 if r itself
        // were not tested.
        const bool inGrid = r >= 0.0f && q >= 0.0f && x >= 0 && x < 32 && y >= 0 && y < 32 && h >= 0.0f;
        if (inGrid) {
            const HexPos pos{uint32_t(x), uint32_t(y)};
            if (shieldCheck) {
                CellUnitEntry entries[kMaxCellUnitEntries];
                const int count = CellUnitEntries(*fort, pos, entries);
                FortUnit* shielding = nullptr;
                // Stopping at the first entry below h relies on the entries being ordered from the
                // highest down. Each unit reached has its hit mark rewritten, and the first one in
                // band becomes the shielding unit.
                for (int e = 0; e < count && entries[e].height >= h; ++e) {
                    FortUnit* unit = entries[e].unit;
                    unit->shield.hit = 0;
                    if (ShieldInBand(unit, o->speedSquared)) {
                        unit->shield.hit = 1;
                        if (!shielding) shielding = unit;
                    }
                }
                if (shielding) {
                    LastHexHit.kind = kHitShield;
                    LastHexHit.unit = shielding;
                    LastHexHit.x = x;
                    LastHexHit.y = y;
                    // Without the absorb flag for this side, the shield ends the path at once and
                    // the damage is left as it is. With it, the shields take what they can, and
                    // any remainder goes on to this cell's hex and the cells behind it.
                    if ((own && !(o->flags & kObjectOwnShieldsAbsorb)) ||
                        (!own && !(o->flags & kObjectOtherShieldsAbsorb))) {
                        code = ShieldEffectRowOf(shielding->type).flag == 1 ? kHexHitShieldHeld
                                                                              : kHexHitShieldDrained;
                    } else {
                        if (own && (fort->damageFlags & kFortNoDamage)) o->damage = 0.0f;
                        int absorbed = kHexHitNone;
                        o->damage = AbsorbHexHit(fort, pos, o->damage, h, o, &absorbed);
                        if (o->damage <= 0.0f) code = absorbed;
                    }
                    if (code != kHexHitNone) {
                        at = i;
                        break;
                    }
                }
            }
            // Only the launching unit's own cell is passed over; other hexes of the firing
            // fortress still stop the shot.
            if ((fort->Cell(pos) & kHexPresent) && fort->heightGrid[pos.Index()] >= h &&
                (!launchUnit || fort->UnitAt(pos) != launchUnit)) {
                code = kHexHitCell;
                at = i;
                if (cellOut) *cellOut = pos;
                break;
            }
        }
        r += sr, q += sq, h += sh;
    }
    // 7.
    if (code != kHexHitNone) {
        // The sample index becomes a fraction of the path: a hit at sample 3 of 7 puts the object
        // 3/7 of the way along, and one at sample 0 returns it to its last checked position.
        const float f = steps ? float(at) / float(steps) : 0.0f;
        for (int k = 0; k < 3; ++k)
            o->position[k] = o->lastCheckedPosition[k] + (o->position[k] - o->lastCheckedPosition[k]) * f;
    }
    return code;
}

void ClampObjectToFortShield(Fort* fort, MovingObject* o) {
    if (!fort || !o) return;
    const float centre[3] = {fort->x, TheFortTuning().FlightHeight(), fort->z};
    float a[3], b[3], p1[3], p2[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = o->lastCheckedPosition[k] - centre[k];
        b[k] = o->position[k] - centre[k];
    }
    if (!IntersectLineSphere(fort->boundingRadius, a, b, p1, p2)) return;
    // The line can enter and leave the sphere, and the higher of the two points is taken. When the
    // line misses, the position stays unchanged.
    const float* chosen = p1[1] > p2[1] ? p1 : p2;
    for (int k = 0; k < 3; ++k) o->position[k] = chosen[k] + centre[k];
}

// Solves |a + t * d| = radius for the endless line through a and b, so t may lie outside 0 to 1.
// Returns 0 with the outputs untouched when the points coincide or the line misses.
int IntersectLineSphere(float radius, const float a[3], const float b[3], float first[3], float second[3]) {
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float qa = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (qa == 0.0f) return 0;
    const float qb = 2.0f * (d[0] * a[0] + d[1] * a[1] + d[2] * a[2]);
    const float qc = a[0] * a[0] + a[1] * a[1] + a[2] * a[2] - radius * radius;
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) return 0;
    const float root = std::sqrt(disc);
    // The larger t goes to first. Radius 5 with a at height 10 and b at height 6 above the centre
    // gives t1 = 3.75 at height -5 and t2 = 1.25 at height 5.
    const float t1 = (root - qb) / (2.0f * qa);
    const float t2 = (-qb - root) / (2.0f * qa);
    for (int k = 0; k < 3; ++k) {
        first[k] = a[k] + d[k] * t1;
        second[k] = a[k] + d[k] * t2;
    }
    return 1;
}

// Has to run before IntersectSegmentFortOutline, which looks at the listed edges alone. Edge i
// joins point i to the next, and the last edge closes the outline back to point 0.
void FindOutlineEdgesInBox(Fort* fort, const float box[4]) {
    if (!fort) return;
    FortMeshData& mesh = fort->mesh;
    mesh.listedEdgeCount = 0;
    int count = mesh.outlineCount;
    if (count > int(mesh.outline.size())) count = int(mesh.outline.size());
    if (count > kFortOutlineMaxPoints) count = kFortOutlineMaxPoints;
    for (int i = 0; i < count; ++i) {
        const FortOutlinePoint& a = mesh.outline[size_t(i)];
        const FortOutlinePoint& b = mesh.outline[size_t(i + 1 < count ? i + 1 : 0)];
        if (!SameOutside(RegionCode(a.x, a.z, box), RegionCode(b.x, b.z, box)))
            mesh.listedEdges[mesh.listedEdgeCount++] = i;
    }
}

int IntersectSegmentFortOutline(const Fort* fort, HexPos* cell, const float s[4], float point[2]) {
    if (!fort) return 0;
    const FortMeshData& mesh = fort->mesh;
    int count = mesh.outlineCount;
    if (count > int(mesh.outline.size())) count = int(mesh.outline.size());
    float crossings[kMaxOutlineCrossings][2];
    int found = 0;
    const float sx = s[2] - s[0], sz = s[3] - s[1];
    for (int e = 0; e < mesh.listedEdgeCount && found < kMaxOutlineCrossings; ++e) {
        const int i = mesh.listedEdges[e];
        // The list may date from an earlier outline, so each index is checked against the present
        // point count.
        if (i < 0 || i >= count) continue;
        const FortOutlinePoint& a = mesh.outline[size_t(i)];
        const FortOutlinePoint& b = mesh.outline[size_t(i + 1 < count ? i + 1 : 0)];
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float d1 = Cross(ex, ez, s[0] - a.x, s[1] - a.z);
        const float d2 = Cross(ex, ez, s[2] - a.x, s[3] - a.z);
        const float d3 = Cross(sx, sz, a.x - s[0], a.z - s[1]);
        const float d4 = Cross(sx, sz, b.x - s[0], b.z - s[1]);
        // A positive product means both ends lie strictly on one side of the other line, so there
        // is no crossing. A product of 0, an end just touching, goes on.
        if (d1 * d2 > 0.0f || d3 * d4 > 0.0f) continue;
        // Parallel lines that touch have no single crossing point.
        const float denominator = Cross(sx, sz, ex, ez);
        if (denominator == 0.0f) continue;
        const float t = Cross(a.x - s[0], a.z - s[1], ex, ez) / denominator;
        crossings[found][0] = s[0] + sx * t;
        crossings[found][1] = s[1] + sz * t;
        ++found;
    }
    if (found == 0) return 0;
    int best = 0;
    // Starting below 0 lets a crossing right at the segment's start be chosen. The farthest
    // crossing from the start wins, not the nearest.
    float bestDistance = -1.0f;
    for (int i = 0; i < found; ++i) {
        const float dx = crossings[i][0] - s[0], dz = crossings[i][1] - s[1];
        const float d = dx * dx + dz * dz;
        if (d > bestDistance) bestDistance = d, best = i;
    }
    point[0] = crossings[best][0];
    point[1] = crossings[best][1];
    if (cell) *cell = HexCellAtPoint(point[0], point[1]);
    return 1;
}

HexPos HexCellAtPoint(float px, float pz) {
    const float R = HexRowPitch, H = HexHalfSize, T = kHexSide;
    // Z runs down from the top corners of row 0 and X from the left edge of column 0. The origin
    // gives Z / R of about 16.67 and X = 33 H, hence cell (16, 16).
    const float Z = 16.0f * R + T - pz;
    int y = int(Z / R);
    float X = px + 33.0f * H;
    if (y & 1) X -= H;
    int x = int(X / HexSize);
    const float fx = X - HexSize * float(x);
    const float fz = Z - float(y) * R;
    // In the top T / 2 of a row strip the hexes interlock with the row above, so a point beyond a
    // sloping edge belongs to the upper right or upper left neighbour. Whether the column changes
    // too depends on the row's parity, as in kHexNeighbourOffsets: from (16, 16) the upper right
    // is (16, 15).
    if (fz < T / 2.0f) {
        const float f = fz - T / 2.0f;
        if (fx > H) {
            if ((fx - HexSize) * T / 2.0f - f * H > 0.0f) {
                --y;
                if (!(y & 1)) ++x;
            }
        } else if (f * H + fx * T / 2.0f < 0.0f) {
            --y;
            if (y & 1) --x;
        }
    }
    // The result is not limited to the grid; a negative coordinate wraps to a large unsigned
    // value, for which InGrid() is false.
    return HexPos{uint32_t(x), uint32_t(y)};
}

}  // namespace velmora
