/*
 * Tests fortresses, points, segments and moving objects against placed shapes, using flat outlines
 * for what moves along the ground and a height grid for what has height. TestFortress narrows down
 * part by part and edge by edge and adds each crossing to the shared WorldContacts list;
 * TestMovingObject finds one contact and bounces the object at once. Grid queries run in the
 * grid's own frame: the base class takes it to be the world frame, while ObjectCollisionShape
 * converts with its matrix and inverse. Its point and height queries also go on to the inner
 * shape, so a chain answers as one object.
 */
#include "world/collision_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_outline.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "platform/trig/vector_math.h"
#include "render/instance/model_instance.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_contacts.h"

namespace velmora {

// TestFortress only appends to this list and does not clear it, so crossings from several shapes
// gather here.
WorldContactList WorldContacts;

namespace {

// The ends lie on different sides of the line, or exactly one touches it.
bool SignsCross(int s1, int s2) { return s1 != s2 && s1 * s2 <= 0; }

// The ends of the fortress edges a shape test looks at, one column per
// coordinate, and whether each edge's ends lie on both sides of the
// outline edge in hand. Scratch of CollisionShape::TestFortress, which
// runs on the main thread only; kept between calls so that no test
// allocates once it has grown.
struct FortEdgeColumns {
    std::vector<float> ax, az, bx, bz;
    std::vector<uint8_t> across;  // padded to whole words of 8

    void Fill(const FortOutlinePoint* points, int32_t count, const std::vector<int32_t>& listed) {
        const size_t n = listed.size();
        for (std::vector<float>* c : {&ax, &az, &bx, &bz}) c->resize(n);
        // Rounded up so that TestFortress can read eight flags at a time: 10 edges get 16 bytes.
        // The padding is zeroed here and not written again, so it never looks like a crossing.
        across.assign((n + 7) / 8 * 8, 0);
        for (size_t k = 0; k < n; ++k) {
            // Edge f runs from point f to the next one, and the last edge closes the outline at
            // point 0.
            const int32_t f = listed[k], g = f + 1 == count ? 0 : f + 1;
            ax[k] = points[f].x, az[k] = points[f].z;
            bx[k] = points[g].x, bz[k] = points[g].z;
        }
    }
};
FortEdgeColumns TheFortEdgeColumns;

// The height of grid sample (c, r) clamped to the grid.
float SampleAt(const HeightGrid& g, int32_t c, int32_t r) {
    c = std::clamp(c, 0, g.columns - 1);
    r = std::clamp(r, 0, g.rows - 1);
    return g.GetSample(c, r);
}

}  // namespace

// Points are row vectors: the axes are in elements 0 to 10 and the translation in 12 to 14. The
// input is copied first, so in and out may be the same array.
void TransformByMatrix(const Matrix4& m, const float in[3], float out[3]) {
    const float x = in[0], y = in[1], z = in[2];
    for (int i = 0; i < 3; ++i) out[i] = x * m.m[i] + y * m.m[4 + i] + z * m.m[8 + i] + m.m[12 + i];
}

Matrix4 InverseAffine(const Matrix4& m) {
    const float a = m.m[0], b = m.m[1], c = m.m[2];
    const float d = m.m[4], e = m.m[5], f = m.m[6];
    const float g = m.m[8], h = m.m[9], k = m.m[10];
    const float A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // A matrix that flattens space or holds a non-finite value has no usable inverse; the identity
    // stands in, so no division by zero spreads into later queries.
    if (det == 0.0f || !std::isfinite(det)) return kIdentityMatrix4;
    const float s = 1.0f / det;
    Matrix4 r = kIdentityMatrix4;
    r.m[0] = A * s, r.m[1] = -(b * k - c * h) * s, r.m[2] = (b * f - c * e) * s;
    r.m[4] = B * s, r.m[5] = (a * k - c * g) * s, r.m[6] = -(a * f - c * d) * s;
    r.m[8] = C * s, r.m[9] = -(a * h - b * g) * s, r.m[10] = (a * e - b * d) * s;
    const float t[3] = {m.m[12], m.m[13], m.m[14]};
    // The translation is undone after the axes. With scale 2 and x offset 10 the inverse has scale
    // 0.5 and offset -5, so world 14 goes back to 7 - 5 = 2.
    for (int i = 0; i < 3; ++i) r.m[12 + i] = -(t[0] * r.m[i] + t[1] * r.m[4 + i] + t[2] * r.m[8 + i]);
    return r;
}

// Mirrors the direction about the normal and keeps the speed; the normal must have unit length.
// Velocity (3, -4, 0) on normal (0, 1, 0) has direction (0.6, -0.8, 0), so dn is -0.8 and the new
// velocity is (3, 4, 0).
void BounceMovingObject(MovingObject* o, const float contact[3], const float normal[3]) {
    const float* v = o->velocity;
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A resting object has no direction to mirror, and dividing by its speed would give NaN. It is
    // put on the contact point instead.
    if (speed == 0.0f) {
        for (int i = 0; i < 3; ++i) o->position[i] = o->previousPosition[i] = contact[i];
        return;
    }
    float dir[3] = {v[0] / speed, v[1] / speed, v[2] / speed};
    const float dn = dir[0] * normal[0] + dir[1] * normal[1] + dir[2] * normal[2];
    for (int i = 0; i < 3; ++i) dir[i] -= 2.0f * dn * normal[i];
    // The distance travelled past the contact is spent along the new direction: an object 2 units
    // beyond it ends 2 units away on the mirrored path. The previous position becomes the contact,
    // so the next segment starts there.
    float rest = 0.0f;
    for (int i = 0; i < 3; ++i) rest += (o->position[i] - contact[i]) * (o->position[i] - contact[i]);
    rest = std::sqrt(rest);
    for (int i = 0; i < 3; ++i) {
        o->velocity[i] = dir[i] * speed;
        o->previousPosition[i] = contact[i];
        o->position[i] = contact[i] + dir[i] * rest;
    }
}

// ---- CollisionShape ----

void CollisionShape::AttachToModel(ModelInstance* model) {
    instance = model;
    if (model)
        for (int i = 0; i < 3; ++i) position[i] = model->local.m[12 + i];
}

void CollisionShape::SetOwnGrid(std::unique_ptr<HeightGrid> grid) {
    ownGrid_ = std::move(grid);
    grid_ = ownGrid_.get();
}

// A shared grid is only pointed at, so it must outlive its use by this shape. A grid the shape
// owned before is freed here. Null is allowed and leaves the shape without a grid.
void CollisionShape::SetSharedGrid(const HeightGrid* grid) {
    ownGrid_.reset();
    grid_ = grid;
}

// Needs at least one point, as the box starts from points[0]; both callers pass two or more.
void CollisionShape::InitShapePart(const GridPoint* points, int32_t count, ShapePart* part) {
    part->points.assign(points, points + count);
    part->count = count;
    float lo[2] = {points[0].x, points[0].z}, hi[2] = {points[0].x, points[0].z};
    for (int32_t i = 1; i < count; ++i) {
        lo[0] = std::min(lo[0], points[i].x), hi[0] = std::max(hi[0], points[i].x);
        lo[1] = std::min(lo[1], points[i].z), hi[1] = std::max(hi[1], points[i].z);
    }
    part->box[0] = lo[0], part->box[1] = lo[1], part->box[2] = hi[0], part->box[3] = hi[1];
    const float w = hi[0] - lo[0], d = hi[1] - lo[1];
    // This is the square of the whole diagonal, not of half of it. A box of 6 by 8 gives 100, so
    // TestFortress still looks at a fortress centre 9 units from the box centre, although the
    // corners are only 5 away.
    part->radiusSq = w * w + d * d;
    part->diagonal = std::sqrt(part->radiusSq);
    part->centre[0] = lo[0] + w * 0.5f;
    part->centre[1] = lo[1] + d * 0.5f;
    if (codes_.size() < size_t(count)) codes_.resize(size_t(count));
    if (edges_.capacity() < size_t(count)) edges_.reserve(size_t(count));
}

void CollisionShape::SetShapeOutline(const GridPoint* points, int32_t count) {
    parts.clear();
    // Fewer than two points make no edge. The old parts are gone by then, so such a call also
    // serves to clear the outline.
    if (!points || count < 2) return;
    parts.emplace_back();
    InitShapePart(points, count, &parts.back());
}

void CollisionShape::SetShapeOutlines(const OutlineList& list) {
    parts.clear();
    for (const Outline& o : list.outlines) {
        if (o.Count() < 2) continue;
        parts.emplace_back();
        InitShapePart(o.points.data(), o.Count(), &parts.back());
    }
    if (parts.empty()) parts.shrink_to_fit();
}

// Asks only the inner shape, at height 0; a shape without one answers 0.
int CollisionShape::TestShapeCell(float x, float z) {
    if (!inner) return 0;
    const float p[3] = {x, 0.0f, z};
    return inner->TestPoint(p, p, nullptr);
}

void CollisionShape::TestFortress(Fort* fort) {
    if (!(fort->effectiveFlags & kFortCollidesWithWorld)) return;
    for (ShapePart& part : parts) {
        const float dx = fort->x - part.centre[0], dz = fort->z - part.centre[1];
        // Cheapest test first: a distant part is passed over before the fortress outline has to be
        // built.
        if (dx * dx + dz * dz >= part.radiusSq) continue;
        // Built when the first part comes near; parts tested later find it marked as built.
        if (!fort->worldOutline.built) BuildFortOutline(fort);
        const float* fb = fort->worldOutline.box;
        if (part.box[0] > fb[2] || fb[0] > part.box[2] || part.box[1] > fb[3] || fb[1] > part.box[3]) continue;
        // Marks the fortress when the surface under its centre stands more than 2 above it. This
        // does not depend on an edge being crossed.
        if (!heightCheckOff && HeightAt(fort->x, fort->z) > fort->height + 2.0f) fort->terrainTouch = 1;
        // The rectangle both boxes share; a crossing can only lie inside it. Part x from 0 to 10
        // against fortress x from 6 to 20 leaves 6 to 10.
        const float overlap[4] = {std::max(part.box[0], fb[0]), std::max(part.box[1], fb[1]),
                                  std::min(part.box[2], fb[2]), std::min(part.box[3], fb[3])};
        const int32_t n = part.count;
        if (codes_.size() < size_t(n)) codes_.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) codes_[size_t(i)] = OutlineRegionCode(part.points[size_t(i)].x, part.points[size_t(i)].z, overlap);
        edges_.clear();
        for (int32_t i = 0; i < n; ++i)
            if (KeepEdge(codes_[size_t(i)], codes_[size_t(i + 1 == n ? 0 : i + 1)])) edges_.push_back(i);
        // With no outline edge kept near the overlap, the fortress outline need not be clipped.
        if (edges_.empty()) continue;
        // Has to run before worldOutline.listed is read below, since the overlap differs from part
        // to part.
        if (!ClipOutlineToBox(fort, overlap[0], overlap[1], overlap[2], overlap[3])) continue;
        // The listed fortress edges' ends, column by column, so that the
        // sides of all of them against one outline edge are found in one
        // straight pass; then the few whose ends lie on both sides are
        // tested the other way round, in the order listed.
        const FortOutlinePoint* fp = fort->worldOutline.points.data();
        const int32_t fn = int32_t(fort->worldOutline.points.size());
        const std::vector<int32_t>& listed = fort->worldOutline.listed;
        const size_t count = listed.size();
        FortEdgeColumns& cols = TheFortEdgeColumns;
        cols.Fill(fp, fn, listed);
        for (int32_t e : edges_) {
            const GridPoint& p = part.points[size_t(e)];
            const GridPoint& q = part.points[size_t(e + 1 == n ? 0 : e + 1)];
            const float px = p.x, pz = p.z, ex = q.x - p.x, ez = q.z - p.z;
            const float *ax = cols.ax.data(), *az = cols.az.data(), *bx = cols.bx.data(), *bz = cols.bz.data();
            uint8_t* across = cols.across.data();
            for (size_t k = 0; k < count; ++k) {
                // Side (p, q, a) and Side (p, q, b).
                const float s1 = ex * (az[k] - pz) - ez * (ax[k] - px);
                const float s2 = ex * (bz[k] - pz) - ez * (bx[k] - px);
                // Both comparisons are strict, so an edge with an end exactly on the line does not
                // count. The bitwise operators avoid a branch per edge.
                across[k] = uint8_t(((s1 < 0.0f) & (s2 > 0.0f)) | ((s1 > 0.0f) & (s2 < 0.0f)));
            }
            for (size_t k = 0; k < count; ++k) {
                // At each multiple of 8 the next eight flags are read as one word. If all are
                // zero, k += 7 and the loop's own step move on to the next group. The padding made
                // in Fill keeps the last read inside the array.
                if ((k & 7) == 0) {
                    uint64_t word = 0;
                    std::memcpy(&word, across + k, sizeof word);
                    if (word == 0) {
                        k += 7;
                        continue;
                    }
                }
                if (!across[k]) continue;
                const float t1 = LineSide(ax[k], az[k], bx[k], bz[k], p.x, p.z), t2 = LineSide(ax[k], az[k], bx[k], bz[k], q.x, q.z);
                if (!((t1 < 0 && t2 > 0) || (t1 > 0 && t2 < 0))) continue;
                // The signs are opposite, so the divisor cannot be zero. Sides of 3 and -1 give t
                // = 0.75, three quarters of the way from p to q.
                const float t = t1 / (t1 - t2);
                // When Add returns false the whole test stops, the remaining parts included.
                if (!WorldContacts.Add(p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t, &part, e)) return;
            }
        }
    }
}

int CollisionShape::TestPoint(const float*, const float to[3], ShapeContact*) {
    if (!InBox(to[0], to[2]) || !grid_) return 0;
    return grid_->PointInside(GridPoint{to[0], to[1], to[2]}, nullptr, nullptr);
}

int CollisionShape::TestMovingObjectAll(MovingObject* object) {
    int hit = 0;
    // Goes on after a hit: a bounce has already changed the object's positions, and the next part
    // is tested against the new ones.
    for (int32_t i = 0; i < int32_t(parts.size()); ++i)
        if (TestMovingObject(object, i)) hit = 1;
    return hit;
}

float CollisionShape::HeightAt(float, float) const { return 0.0f; }

int CollisionShape::SegmentHit(const float from[3], const float to[3], float hit[3]) const {
    if (!grid_) return 0;
    GridPoint at;
    if (!grid_->IntersectSegment(GridPoint{from[0], from[1], from[2]}, GridPoint{to[0], to[1], to[2]}, &at)) return 0;
    hit[0] = at.x, hit[1] = at.y, hit[2] = at.z;
    return 1;
}

void CollisionShape::ToGridFrame(const float in[3], float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}
void CollisionShape::FromGridFrame(const float in[3], float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}
void CollisionShape::NormalFromGridFrame(const float in[3], float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// Takes the normal from three neighbouring samples. Samples sit half a cell in from the corner,
// hence the -0.5: with cell size 1 and corner 0, x = 2.7 uses columns 2 and 3, while x = 2.3 uses
// 1 and 2. A surface rising 1 per unit of x gives (-1, 1, 0) before scaling.
void CollisionShape::GridNormal(const HeightGrid& g, float x, float z, float out[3]) const {
    // The cell whose four corners all lie in the grid.
    const int32_t c = std::clamp(int32_t(std::floor((x - g.minCorner.x) * g.inverseCell - 0.5f)), 0,
                                 std::max(g.columns - 2, 0));
    const int32_t r = std::clamp(int32_t(std::floor((z - g.minCorner.z) * g.inverseCell - 0.5f)), 0,
                                 std::max(g.rows - 2, 0));
    const int32_t c1 = std::min(c + 1, g.columns - 1), r1 = std::min(r + 1, g.rows - 1);
    const float p00[3] = {g.SampleX(c), SampleAt(g, c, r), g.SampleZ(r)};
    const float p10[3] = {g.SampleX(c1), SampleAt(g, c1, r), g.SampleZ(r)};
    const float p01[3] = {g.SampleX(c), SampleAt(g, c, r1), g.SampleZ(r1)};
    // Along z cross along x: points up for a surface seen from above.
    const float a[3] = {p01[0] - p00[0], p01[1] - p00[1], p01[2] - p00[2]};
    const float b[3] = {p10[0] - p00[0], p10[1] - p00[1], p10[2] - p00[2]};
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // In a grid one sample wide both points along that axis coincide and the cross product is
    // zero; straight up is used then.
    if (len < 0.0001f) {
        out[0] = 0, out[1] = 1, out[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = n[i] / len;
}

int CollisionShape::TestMovingObject(MovingObject* object, int32_t partIndex) {
    const float* pos = object->position;
    const float* prev = object->previousPosition;
    if (!InBox(pos[0], pos[2])) return 0;
    const float ground = TheFortTuning().GroundLevel();
    float contact[3], normal[3];
    // The comparison is exact: only an object at precisely the ground level is tested against an
    // outline. Above it the grid decides, and below it nothing is hit.
    if (pos[1] != ground) {
        if (pos[1] < ground || !grid_) return 0;
        float a[3], b[3];
        ToGridFrame(prev, a);
        ToGridFrame(pos, b);
        GridPoint hit;
        if (!grid_->IntersectSegment(GridPoint{a[0], a[1], a[2]}, GridPoint{b[0], b[1], b[2]}, &hit)) return 0;
        const HeightGrid& g = *grid_;
        // Dropped here because GridNormal would clamp such a point to a border cell and return a
        // normal from elsewhere.
        if (hit.x < g.minCorner.x || hit.x > g.maxCorner.x || hit.z < g.minCorner.z || hit.z > g.maxCorner.z)
            return 0;
        float localNormal[3];
        GridNormal(g, hit.x, hit.z, localNormal);
        const float local[3] = {hit.x, hit.y, hit.z};
        FromGridFrame(local, contact);
        NormalFromGridFrame(localNormal, normal);
    } else {
        if (partIndex < 0 || partIndex >= int32_t(parts.size())) return 0;
        const ShapePart& part = parts[size_t(partIndex)];
        if (pos[0] < part.box[0] || pos[0] > part.box[2] || pos[2] < part.box[1] || pos[2] > part.box[3]) return 0;
        const float mx = pos[0] - prev[0], mz = pos[2] - prev[2];
        const int32_t n = part.count;
        int32_t found = -1;
        // Takes the first edge that qualifies in outline order, not the nearest one.
        for (int32_t i = 0; i < n && found < 0; ++i) {
            const GridPoint& p = part.points[size_t(i)];
            const GridPoint& q = part.points[size_t((i + 1) % n)];
            const float ex = q.x - p.x, ez = q.z - p.z;
            // The sign depends on the order of the outline's points: for an edge along +x, motion
            // toward +z is kept and motion toward -z is skipped.
            if (ex * mz - ez * mx < 0.0f) continue;  // leaving the shape
            // The two tests together mean that path and edge meet: the path's ends lie on
            // different sides of the edge, and the edge's ends on different sides of the path. One
            // end exactly on the line counts; both on it do not.
            if (!SignsCross(SideSign(LineSide(p.x, p.z, q.x, q.z, prev[0], prev[2])),
                            SideSign(LineSide(p.x, p.z, q.x, q.z, pos[0], pos[2]))))
                continue;
            if (!SignsCross(SideSign(LineSide(prev[0], prev[2], pos[0], pos[2], p.x, p.z)),
                            SideSign(LineSide(prev[0], prev[2], pos[0], pos[2], q.x, q.z))))
                continue;
            found = i;
        }
        if (found < 0) return 0;
        const GridPoint& p = part.points[size_t(found)];
        const GridPoint& q = part.points[size_t((found + 1) % n)];
        const float ex = q.x - p.x, ez = q.z - p.z;
        const float denom = mx * ez - mz * ex;
        // From (0, -2) moving (0, 4) against an edge from (-5, 0) to (5, 0), denom is -40 and the
        // numerator -20, so t = 0.5 and the contact is (0, 0). Parallel lines would divide by zero
        // and use the previous position.
        const float t = denom != 0.0f ? ((p.x - prev[0]) * ez - (p.z - prev[2]) * ex) / denom : 0.0f;
        contact[0] = prev[0] + mx * t;
        contact[1] = pos[1];
        contact[2] = prev[2] + mz * t;
        float nx = -ez, nz = ex;
        const float len = std::sqrt(nx * nx + nz * nz);
        if (len > 0.0f) nx /= len, nz /= len;
        // Turned to face against the motion, so the bounce leads back to the side the object came
        // from.
        if (nx * mx + nz * mz > 0.0f) nx = -nx, nz = -nz;
        normal[0] = nx, normal[1] = 0.0f, normal[2] = nz;
    }
    BounceMovingObject(object, contact, normal);
    return 1;
}

// ---- ObjectCollisionShape ----

ObjectCollisionShape::~ObjectCollisionShape() {
    RemoveWorldStructure(structure);
    RemoveStructureHealth(health);
    // Each shape owns its inner one, so deleting the first takes down the whole chain.
    delete inner;
}

void ObjectCollisionShape::SetMatrix(const Matrix4& world) {
    // The two matrices must change together; setting matrix alone would leave the grid queries
    // using the old inverse.
    matrix = world;
    inverse = InverseAffine(world);
}

void ObjectCollisionShape::ToGridFrame(const float in[3], float out[3]) const { TransformByMatrix(inverse, in, out); }
void ObjectCollisionShape::FromGridFrame(const float in[3], float out[3]) const { TransformByMatrix(matrix, in, out); }
void ObjectCollisionShape::NormalFromGridFrame(const float in[3], float out[3]) const {
    // Normals go through the inverse transpose.
    for (int i = 0; i < 3; ++i) out[i] = in[0] * inverse.m[i * 4] + in[1] * inverse.m[i * 4 + 1] + in[2] * inverse.m[i * 4 + 2];
    // Scaling changes the length, and BounceMovingObject needs a unit normal.
    const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len < 0.0001f) {
        out[0] = 0, out[1] = 1, out[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] /= len;
}

// This shape's own grid goes first, and the inner shape is asked only if it misses, so contact
// describes the first shape hit.
int ObjectCollisionShape::TestPoint(const float from[3], const float to[3], ShapeContact* contact) {
    if (TestOwnPoint(from, to, contact)) return 1;
    return inner ? inner->TestPoint(from, to, contact) : 0;
}

int ObjectCollisionShape::TestOwnPoint(const float from[3], const float to[3], ShapeContact* contact) const {
    if (!grid_ || !InBox(to[0], to[2])) return 0;
    // For these categories, when either end is at height 3 or lower, being within the box is
    // enough and the grid's heights are not looked at. The contact is then the end point with an
    // upward normal.
    if (category >= kCategoryBuilding && category <= kCategoryLavaVent && (from[1] <= 3.0f || to[1] <= 3.0f)) {
        if (contact) {
            for (int i = 0; i < 3; ++i) contact->point[i] = to[i];
            contact->normal[0] = 0, contact->normal[1] = 1, contact->normal[2] = 0;
        }
        return 1;
    }
    float a[3], b[3];
    TransformByMatrix(inverse, from, a);
    TransformByMatrix(inverse, to, b);
    // Only the end point decides whether there is a hit; the start serves to find where the
    // surface was crossed.
    if (!grid_->PointInside(GridPoint{b[0], b[1], b[2]}, nullptr, nullptr)) return 0;
    if (contact) {
        GridPoint hit{b[0], b[1], b[2]};
        // A segment that lies wholly inside crosses no surface, so the end point itself becomes
        // the contact.
        if (!grid_->IntersectSegment(GridPoint{a[0], a[1], a[2]}, GridPoint{b[0], b[1], b[2]}, &hit))
            hit = GridPoint{b[0], b[1], b[2]};
        float local[3] = {hit.x, hit.y, hit.z}, n[3];
        GridNormal(*grid_, hit.x, hit.z, n);
        TransformByMatrix(matrix, local, contact->point);
        NormalFromGridFrame(n, contact->normal);
    }
    return 1;
}

float ObjectCollisionShape::HeightAt(float x, float z) const {
    const float own = OwnHeightAt(x, z);
    // The highest surface of the chain counts: an own height of 4 over an inner one of 7 gives 7.
    return inner ? std::max(own, inner->HeightAt(x, z)) : own;
}

int ObjectCollisionShape::SegmentHit(const float from[3], const float to[3], float hit[3]) const {
    if (CollisionShape::SegmentHit(from, to, hit)) return 1;
    return inner ? inner->SegmentHit(from, to, hit) : 0;
}

float ObjectCollisionShape::OwnHeightAt(float x, float z) const {
    if (!grid_ || !InBox(x, z)) return 0.0f;
    const HeightGrid& g = *grid_;
    if (g.columns < 1 || g.rows < 1) return 0.0f;
    const float world[3] = {x, 0.0f, z};
    float local[3];
    TransformByMatrix(inverse, world, local);
    if (local[0] < g.minCorner.x || local[0] > g.maxCorner.x || local[2] < g.minCorner.z || local[2] > g.maxCorner.z)
        return 0.0f;
    // Measured in cells from the first sample. With that sample at 0.5 and cell size 1, x = 2.75
    // gives u = 2.25: columns 2 and 3 with weight 0.25, so heights 4 and 8 blend to 5. The max
    // holds points before the first sample at its height.
    const float u = std::max(0.0f, local[0] - g.SampleX(0)) * g.inverseCell;
    const float v = std::max(0.0f, local[2] - g.SampleZ(0)) * g.inverseCell;
    const int32_t c0 = std::min(int32_t(u), g.columns - 1), r0 = std::min(int32_t(v), g.rows - 1);
    // At the far border both indices name the same sample, so the blend returns it unchanged.
    const int32_t c1 = std::min(c0 + 1, g.columns - 1), r1 = std::min(r0 + 1, g.rows - 1);
    const float fu = std::clamp(u - float(c0), 0.0f, 1.0f), fv = std::clamp(v - float(r0), 0.0f, 1.0f);
    const float h0 = g.GetSample(c0, r0) * (1 - fu) + g.GetSample(c1, r0) * fu;
    const float h1 = g.GetSample(c0, r1) * (1 - fu) + g.GetSample(c1, r1) * fu;
    const float h = h0 * (1 - fv) + h1 * fv;
    const float surface[3] = {local[0], h, local[2]};
    float out[3];
    // The blended height is still in model units. Scale 2 and a y offset of 10 turn a height of 3
    // into 16.
    TransformByMatrix(matrix, surface, out);
    return out[1];
}

}  // namespace velmora
