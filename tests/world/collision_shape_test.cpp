// Collision shapes: parts, point tests, surface height, moves with their
// bounce, and fortress outlines crossing the parts.
#include "world/collision_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_outline.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "platform/base/byte_io.h"
#include "support/execute_stream_decoder.h"
#include "support/fort/cpu_meshes.h"
#include "game/unit_data.h"
#include "unit/moving_object.h"
#include "world/world_contacts.h"

namespace velmora {
namespace {

// Drives collision shapes with moving objects, points and fortresses and checks what they leave
// behind. A shape first gets its outline, box and grid; a move test then rewrites the object's
// positions and velocity, while a fortress test fills the shared WorldContacts list or sets the
// fortress's terrain touch. The fixture puts kGround into the shared tuning table: moves at that
// height meet the edges, moves above it the grid surface. The last test builds the debug line
// buffer and reads its instructions back.
constexpr float kGround = 0.0f;

// The square -10..10 in x and z, wound so that its edges' left side is
// outside (the winding the outline builders give).
std::vector<GridPoint> Square(float h = 10.0f) { return {{-h, 0, h}, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}}; }

// The tuning table and WorldContacts outlive a test, so the fixture restores the one value it
// changes and clears the contacts on both sides; otherwise one test's ground level or contacts
// would reach the next.
class CollisionShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TheFortTuning().At(0x1a8);
        TheFortTuning().At(0x1a8) = kGround;
        WorldContacts.Clear();
    }
    void TearDown() override {
        TheFortTuning().At(0x1a8) = saved_;
        WorldContacts.Clear();
    }
    // A shape of the square part with its box.
    static void MakeSquare(CollisionShape& shape) {
        const std::vector<GridPoint> s = Square();
        shape.SetShapeOutline(s.data(), int32_t(s.size()));
        // The shape's box runs min x, max x, min z, max z, unlike a part's box, which runs min x,
        // min z, max x, max z. Mixing the two orders would go unnoticed by the compiler.
        shape.box[0] = -10, shape.box[1] = 10, shape.box[2] = -10, shape.box[3] = 10;
    }
    // The fixture owns the object and the next call replaces it, so a returned pointer must not be
    // used after that.
    MovingObject* Object(const float prev[3], const float pos[3], const float v[3]) {
        object_ = std::make_unique<MovingObject>(&active_, &free_);
        for (int i = 0; i < 3; ++i) {
            object_->previousPosition[i] = prev[i];
            object_->position[i] = pos[i];
            object_->velocity[i] = v[i];
        }
        return object_.get();
    }
    // A flat grid of the height over -10..10 (world frame).
    static std::unique_ptr<HeightGrid> FlatGrid(float height) {
        auto g = std::make_unique<HeightGrid>(-10.0f, -10.0f, 10.0f, 10.0f, 1.0f);
        for (int r = 0; r < g->rows; ++r)
            for (int c = 0; c < g->columns; ++c) g->SetSample(c, r, height);
        return g;
    }
    float saved_ = 0.0f;
    MovingObjectList active_, free_;
    std::unique_ptr<MovingObject> object_;
};

TEST_F(CollisionShapeTest, PartsKeepTheirBoxCentreAndCircle) {
    CollisionShape shape;
    const std::vector<GridPoint> pts = {{2, 0, 1}, {6, 0, 1}, {6, 0, 4}};
    shape.SetShapeOutline(pts.data(), 3);
    ASSERT_EQ(shape.parts.size(), 1u);
    const ShapePart& p = shape.parts[0];
    EXPECT_EQ(p.count, 3);
    EXPECT_FLOAT_EQ(p.box[0], 2);
    EXPECT_FLOAT_EQ(p.box[1], 1);
    EXPECT_FLOAT_EQ(p.box[2], 6);
    EXPECT_FLOAT_EQ(p.box[3], 4);
    // The box spans 2..6 by 1..4, so its middle is (4, 2.5) and its diagonal sqrt(16 + 9) = 5. The
    // circle's radius is the whole diagonal, not half of it, so it reaches well past the box.
    EXPECT_FLOAT_EQ(p.centre[0], 4);
    EXPECT_FLOAT_EQ(p.centre[1], 2.5f);
    EXPECT_FLOAT_EQ(p.diagonal, 5);
    EXPECT_FLOAT_EQ(p.radiusSq, 25);
    // One point makes no part; the outlines keep only those of two or more.
    shape.SetShapeOutline(pts.data(), 1);
    EXPECT_TRUE(shape.parts.empty());
    OutlineList list;
    list.outlines.push_back(Outline{{pts[0]}});
    list.outlines.push_back(Outline{pts});
    list.outlines.push_back(Outline{{}});
    shape.SetShapeOutlines(list);
    // Of the outlines with 1, 3 and 0 points the triangle alone becomes a part, so part indices
    // need not match outline indices.
    ASSERT_EQ(shape.parts.size(), 1u);
    EXPECT_EQ(shape.parts[0].count, 3);
}

TEST_F(CollisionShapeTest, TestShapeCellNeedsAnInnerShape) {
    CollisionShape outer, inner;
    EXPECT_EQ(outer.TestShapeCell(0, 0), 0);
    inner.SetOwnGrid(FlatGrid(5));
    inner.box[0] = -10, inner.box[1] = 10, inner.box[2] = -10, inner.box[3] = 10;
    outer.inner = &inner;
    EXPECT_EQ(outer.TestShapeCell(0, 0), 1);   // height 0 lies under the surface
    EXPECT_EQ(outer.TestShapeCell(50, 0), 0);  // outside the inner shape's box
}

// Moves at ground level against the square's edges: the bounce mirrors the
// direction about the edge's normal and keeps the speed and the travel.
TEST_F(CollisionShapeTest, GroundMovesBounceOffTheEdgeTheyCross) {
    // The slanted row goes from (-12, -2) to (-8, 2) and meets x = -10 at z = 0; the (2, 2) left
    // to travel is mirrored to (-2, 2), which ends at (-12, 2). The bounce takes its direction
    // from the velocity: with none, the object stays at the contact point. A move along an edge
    // keeps both ends on that edge's line and so crosses nothing. A miss leaves the object
    // unchanged.
    const struct {
        const char* what;
        float prev[3], pos[3], v[3];
        int hit;
        float contact[3];  // the new previous position
        float position[3], velocity[3];
    } rows[] = {
        {"straight in", {-15, 0, 0}, {-5, 0, 0}, {10, 0, 0}, 1, {-10, 0, 0}, {-15, 0, 0}, {-10, 0, 0}},
        {"slanted in", {-12, 0, -2}, {-8, 0, 2}, {4, 0, 4}, 1, {-10, 0, 0}, {-12, 0, 2}, {-4, 0, 4}},
        {"standing still", {-15, 0, 0}, {-5, 0, 0}, {0, 0, 0}, 1, {-10, 0, 0}, {-10, 0, 0}, {0, 0, 0}},
        {"leaving", {5, 0, 0}, {9, 0, 0}, {4, 0, 0}, 0, {5, 0, 0}, {9, 0, 0}, {4, 0, 0}},
        {"along an edge", {-10, 0, 5}, {-10, 0, -5}, {0, 0, -10}, 0, {-10, 0, 5}, {-10, 0, -5}, {0, 0, -10}},
        {"inside", {-5, 0, 0}, {5, 0, 0}, {10, 0, 0}, 0, {-5, 0, 0}, {5, 0, 0}, {10, 0, 0}},
        {"outside the box", {-25, 0, 0}, {-15, 0, 0}, {10, 0, 0}, 0, {-25, 0, 0}, {-15, 0, 0}, {10, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CollisionShape shape;
        MakeSquare(shape);
        MovingObject* o = Object(r.prev, r.pos, r.v);
        ASSERT_EQ(shape.TestMovingObjectAll(o), r.hit);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(o->previousPosition[i], r.contact[i], 1e-4f) << i;
            EXPECT_NEAR(o->position[i], r.position[i], 1e-4f) << i;
            EXPECT_NEAR(o->velocity[i], r.velocity[i], 1e-4f) << i;
        }
    }
}

TEST_F(CollisionShapeTest, MovesAboveTheGroundHitTheSurfaceAndBelowItNothing) {
    CollisionShape shape;
    MakeSquare(shape);
    shape.SetOwnGrid(FlatGrid(10));
    // Falling from 20 to 5 meets the surface at 10 with 5 still to go; mirrored upward that ends
    // at 15, and the velocity turns from -15 to 15.
    const float prev[3] = {0, 20, 0}, pos[3] = {0, 5, 0}, v[3] = {0, -15, 0};
    MovingObject* o = Object(prev, pos, v);
    ASSERT_EQ(shape.TestMovingObject(o, 0), 1);
    EXPECT_NEAR(o->previousPosition[1], 10, 1e-3f);
    EXPECT_NEAR(o->position[1], 15, 1e-3f);
    EXPECT_NEAR(o->velocity[1], 15, 1e-3f);
    EXPECT_NEAR(o->velocity[0], 0, 1e-4f);
    // Below the ground level: no hit; without a grid: no hit.
    const float low[3] = {0, -1, 0}, lower[3] = {0, -2, 0};
    EXPECT_EQ(shape.TestMovingObject(Object(low, lower, v), 0), 0);
    CollisionShape bare;
    MakeSquare(bare);
    EXPECT_EQ(bare.TestMovingObject(Object(prev, pos, v), 0), 0);
}

// Buildings, silos, flak silos and lava vents are hit by any move that
// reaches height 3.0; others (and higher moves) ask the grid.
TEST_F(CollisionShapeTest, TheThreeUnitRuleOfStructures) {
    // The grid lies at height 1, so a hit at 2 or 3 comes from the category rule and not from the
    // surface. One end at or below 3 is enough: the flak silo is hit moving from 2 up to 5. The
    // building row from 5 to 4 stays above both limits, and the mountain is hit once its move ends
    // at 0.5, under the grid.
    const struct {
        ModelCategory category;
        float fromY, toY;
        int hit;
    } rows[] = {
        {kCategoryBuilding, 5, 2, 1},  {kCategorySilo, 2, 2, 1},      {kCategoryLavaVent, 3, 3, 1},
        {kCategoryFlakSilo, 2, 5, 1},  {kCategoryBuilding, 5, 4, 0},  {kCategoryMountain, 5, 2, 0},
        {kCategoryOre, 2, 2, 0},       {kCategoryMountain, 5, 0.5f, 1},
    };
    for (const auto& r : rows) {
        ObjectCollisionShape shape;
        shape.category = r.category;
        shape.box[0] = -10, shape.box[1] = 10, shape.box[2] = -10, shape.box[3] = 10;
        shape.SetOwnGrid(FlatGrid(1));
        const float from[3] = {0, r.fromY, 0}, to[3] = {1, r.toY, 1};
        ShapeContact contact;
        EXPECT_EQ(shape.TestPoint(from, to, &contact), r.hit) << r.category << " " << r.fromY << " " << r.toY;
        // Outside the box nothing is hit.
        const float away[3] = {40, r.toY, 0};
        // The box comes before the height rule: at x = 40 even a building at height 2 is missed.
        // The contact may be null here.
        EXPECT_EQ(shape.TestPoint(from, away, nullptr), 0);
    }
}

TEST_F(CollisionShapeTest, AGridHitGivesTheEntryPointInTheWorld) {
    ObjectCollisionShape shape;
    shape.category = kCategoryMountain;
    Matrix4 m = kIdentityMatrix4;
    m.m[12] = 100, m.m[13] = 5, m.m[14] = -50;
    shape.SetMatrix(m);
    shape.box[0] = 90, shape.box[1] = 110, shape.box[2] = -60, shape.box[3] = -40;
    shape.SetOwnGrid(FlatGrid(10));
    // The box is in world coordinates, the grid in the model's. The end height 12 lies above the
    // model's 10 but below the world's 15, so this hit shows that the matrix is applied.
    const float from[3] = {100, 30, -50}, to[3] = {100, 12, -50};
    ShapeContact contact;
    ASSERT_EQ(shape.TestPoint(from, to, &contact), 1);
    EXPECT_NEAR(contact.point[1], 15, 1e-3f);  // the surface at 10 in the model, 5 higher in the world
    EXPECT_NEAR(contact.normal[1], 1, 1e-4f);
    const float above[3] = {100, 16, -50};
    EXPECT_EQ(shape.TestPoint(from, above, &contact), 0);
}

TEST_F(CollisionShapeTest, HeightAtInterpolatesTheFourSamplesAround) {
    ObjectCollisionShape shape;
    Matrix4 m = kIdentityMatrix4;
    m.m[12] = 100, m.m[13] = 5, m.m[14] = 100;
    shape.SetMatrix(m);
    auto g = std::make_unique<HeightGrid>(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(g->columns, 2);
    ASSERT_EQ(g->rows, 2);
    g->SetSample(0, 0, 0);
    g->SetSample(1, 0, 10);
    g->SetSample(0, 1, 20);
    g->SetSample(1, 1, 30);
    shape.SetOwnGrid(std::move(g));
    shape.box[0] = 90, shape.box[1] = 110, shape.box[2] = 90, shape.box[3] = 110;
    // Columns run along x and rows along z. At (100.5, 100.5) the four samples average 15, and the
    // matrix adds 5 to give 20; at (100.25, 100) it is 2.5 + 5. The last sample still counts, but
    // beyond the grid or the box the answer is a plain 0 without the matrix height. The box is
    // wider than the grid so that x = 102 and 99.5 test the grid's own limits.
    const struct {
        float x, z, height;
    } rows[] = {{100, 100, 5},     {100.5f, 100.5f, 20}, {101, 100, 15},  {100, 101, 25},  {101, 101, 35},
                {100.25f, 100, 7.5f}, {102, 100, 0},      {99.5f, 100, 0}, {120, 100, 0},  {100, 80, 0}};
    for (const auto& r : rows) EXPECT_NEAR(shape.HeightAt(r.x, r.z), r.height, 1e-4f) << r.x << " " << r.z;
    CollisionShape base;
    EXPECT_EQ(base.HeightAt(0, 0), 0.0f);
}

class ShapeFortressTest : public CollisionShapeTest {
protected:
    void SetUp() override {
        CollisionShapeTest::SetUp();
        fort_ = std::make_unique<Fort>(&list_, &free_);
        fort_->effectiveFlags = kFortCollidesWithWorld;
    }
    // A rectangle outline of half sizes hx, hz round the fortress centre.
    void Place(float x, float z, float hx, float hz, float height = 10.0f) {
        Fort& f = *fort_;
        f.x = x, f.z = z, f.height = height, f.heading = 0;
        f.mesh.outline = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
        f.mesh.outlineCount = 4;
        // The world outline depends on the position and heading just set, so it is marked as not
        // built; an outline from an earlier place would give crossings there.
        f.worldOutline.built = 0;
        f.terrainTouch = 0;
        WorldContacts.Clear();
    }
    // This free_ hides the moving-object list of the same name in the base class, which Object()
    // still uses.
    FortList list_, free_;
    std::unique_ptr<Fort> fort_;
};

TEST_F(ShapeFortressTest, RejectionsComeBeforeTheCrossings) {
    // The square's circle has the squared radius 20 * 20 + 20 * 20 = 800. A centre at x = 30 gives
    // 900 and is rejected; one at z = 25 gives 625 and passes, but the fortress then starts at z =
    // 20, beyond the box's 10. In the first row the outline spans x 7..17 and meets x = 10 at z =
    // -5 and 5, hence two contacts.
    const struct {
        const char* what;
        uint32_t flags;
        float x, z;
        int contacts;
    } rows[] = {
        {"across the right edge", kFortCollidesWithWorld, 12, 0, 2},
        {"without the flag", 0, 12, 0, 0},
        {"centre outside the circle", kFortCollidesWithWorld, 30, 0, 0},
        {"boxes apart", kFortCollidesWithWorld, 0, 25, 0},
        {"wholly inside", kFortCollidesWithWorld, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CollisionShape shape;
        MakeSquare(shape);
        Place(r.x, r.z, 5, 5);
        fort_->effectiveFlags = r.flags;
        shape.TestFortress(fort_.get());
        ASSERT_EQ(WorldContacts.count, r.contacts);
        for (int i = 0; i < WorldContacts.count; ++i) {
            EXPECT_FLOAT_EQ(WorldContacts.entries[i].x, 10);
            // Entries point into the shape's parts and do not own them, so they are valid only
            // while this round's shape lives; Place clears the list before the next round.
            EXPECT_EQ(WorldContacts.entries[i].polygon, &shape.parts[0]);
            EXPECT_EQ(WorldContacts.entries[i].edge, 2);  // (10, -10) -> (10, 10)
        }
    }
}

TEST_F(ShapeFortressTest, AtMostTenCrossingsAreEntered) {
    // A zigzag across the fortress's long thin outline crosses it 24 times.
    std::vector<GridPoint> zigzag;
    // Thirteen points give twelve slanted edges, and each passes both z = -1 and z = 1, which
    // makes the 24. The closing edge runs along z = -3 and misses the fortress. Ten entries are
    // therefore used up within the first five edges.
    for (int i = 0; i <= 12; ++i) zigzag.push_back({-30.0f + 5.0f * float(i), 0, i % 2 ? 3.0f : -3.0f});
    CollisionShape shape;
    shape.SetShapeOutline(zigzag.data(), int32_t(zigzag.size()));
    Place(0, 0, 40, 1);
    shape.TestFortress(fort_.get());
    EXPECT_EQ(WorldContacts.count, kMaxWorldContacts);
    // The first ones are those of the first zigzag edges, in order.
    EXPECT_EQ(WorldContacts.entries[0].edge, 0);
    EXPECT_LT(WorldContacts.entries[0].x, WorldContacts.entries[9].x);
}

// The crossings of every outline edge with every fortress edge, in that
// order (outline edge outer, fortress edge inner), at most ten: what the
// shape must find whatever it skips on the way.
std::vector<WorldContact> EveryPairCrossing(const ShapePart& part, const std::vector<FortOutlinePoint>& fort) {
    // The sign tells on which side of the line a-b the point p lies; 0 means on the line.
    auto side = [](float ax, float az, float bx, float bz, float px, float pz) {
        return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
    };
    // Both comparisons are strict, so an end that just touches the other line is no crossing. This
    // also keeps t1 - t2 below from being zero.
    auto opposite = [](float a, float b) { return (a < 0 && b > 0) || (a > 0 && b < 0); };
    std::vector<WorldContact> out;
    const size_t n = size_t(part.count), fn = fort.size();
    for (size_t e = 0; e < n; ++e) {
        const GridPoint& p = part.points[e];
        const GridPoint& q = part.points[(e + 1) % n];
        for (size_t f = 0; f < fn; ++f) {
            const FortOutlinePoint& a = fort[f];
            const FortOutlinePoint& b = fort[(f + 1) % fn];
            if (!opposite(side(p.x, p.z, q.x, q.z, a.x, a.z), side(p.x, p.z, q.x, q.z, b.x, b.z))) continue;
            const float t1 = side(a.x, a.z, b.x, b.z, p.x, p.z), t2 = side(a.x, a.z, b.x, b.z, q.x, q.z);
            if (!opposite(t1, t2)) continue;
            if (out.size() == size_t(kMaxWorldContacts)) return out;
            // The fraction of the way from p to q: side values 3 and -1 give t = 3 / 4.
            const float t = t1 / (t1 - t2);
            out.push_back(WorldContact{p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t, &part, int32_t(e)});
        }
    }
    return out;
}

TEST_F(ShapeFortressTest, TheCrossingsAreThoseOfEveryEdgePairInOrder) {
    // Ragged rings (a fortress of 40 to 200 points, a part of 12 to 60)
    // at distances from far inside to apart.
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        // The unsigned product wraps by rule, so the fixed seed gives the same rounds in each run.
        // The top 24 bits fit a float exactly and give a fraction below 1.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    int withCrossings = 0, capped = 0;
    for (int round = 0; round < 200; ++round) {
        const int fn = 40 + int(next(0, 160)), pn = 12 + int(next(0, 48));
        const float fr = next(10, 40), pr = next(10, 60);
        Fort& f = *fort_;
        f.x = next(-80, 80), f.z = next(-80, 80), f.height = 10, f.heading = next(-3, 3);
        f.mesh.outline.clear();
        for (int i = 0; i < fn; ++i) {
            const float a = 6.2831853f * float(i) / float(fn), r = fr * next(0.7f, 1.0f);
            f.mesh.outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
        f.mesh.outlineCount = fn;
        f.worldOutline.built = 0;
        std::vector<GridPoint> ring;
        for (int i = 0; i < pn; ++i) {
            const float a = -6.2831853f * float(i) / float(pn), r = pr * next(0.6f, 1.0f);
            ring.push_back({r * std::cos(a), 0, r * std::sin(a)});
        }
        CollisionShape shape;
        shape.SetShapeOutline(ring.data(), pn);
        shape.heightCheckOff = 1;
        // Place is not used here, so the contacts and the built mark are reset by hand; contacts
        // left from the last round would add to the count.
        WorldContacts.Clear();
        shape.TestFortress(&f);
        // Outside the bounding circle nothing is tested at all.
        const ShapePart& part = shape.parts[0];
        const float dx = f.x - part.centre[0], dz = f.z - part.centre[1];
        if (dx * dx + dz * dz >= part.radiusSq) {
            EXPECT_EQ(WorldContacts.count, 0);
            continue;
        }
        // The reference needs the world points even when the shape rejected the fortress early and
        // had no use for them.
        BuildFortOutline(&f);
        const std::vector<WorldContact> expected = EveryPairCrossing(part, f.worldOutline.points);
        ASSERT_EQ(WorldContacts.count, int32_t(expected.size())) << round;
        for (size_t i = 0; i < expected.size(); ++i) {
            // The comparison is exact on purpose: the reference must do the same arithmetic in the
            // same order as the shape, down to the direction in which t is measured. Rearranging
            // either formula can change the last bit and fail here.
            EXPECT_EQ(WorldContacts.entries[i].x, expected[i].x) << round << " " << i;
            EXPECT_EQ(WorldContacts.entries[i].z, expected[i].z) << round << " " << i;
            EXPECT_EQ(WorldContacts.entries[i].edge, expected[i].edge) << round << " " << i;
        }
        withCrossings += expected.empty() ? 0 : 1;
        capped += expected.size() == size_t(kMaxWorldContacts) ? 1 : 0;
    }
    // The rounds cover both crossing and missing, and the cap.
    EXPECT_GT(withCrossings, 20);
    EXPECT_GT(capped, 0);
}

TEST_F(ShapeFortressTest, GroundAboveTheFortressUndersideSetsTheTerrainTouch) {
    // With the ground at 20 the touch ends somewhere between fortress heights 17.9 and 18.5, so
    // the level compared is not the height itself. The last row repeats the first with the check
    // switched off.
    const struct {
        float fortHeight;
        uint32_t heightCheckOff;
        uint32_t touch;
    } rows[] = {{10, 0, 1}, {17.9f, 0, 1}, {18.5f, 0, 0}, {10, 1, 0}};
    for (const auto& r : rows) {
        ObjectCollisionShape shape;
        MakeSquare(shape);
        shape.SetOwnGrid(FlatGrid(20));
        shape.heightCheckOff = r.heightCheckOff;
        Place(8, 0, 5, 5, r.fortHeight);  // over the grid, across the right edge
        shape.TestFortress(fort_.get());
        EXPECT_EQ(fort_->terrainTouch, r.touch) << r.fortHeight << " " << r.heightCheckOff;
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The outline display: one line per edge of every part, closed; the
// material alternates between white and the highlight while the highlight
// is on.
TEST(ShapeDebugDrawTest, OutlinesBecomeOneBufferOfLines) {
    test::CpuMeshProvider meshes;
    ASSERT_NE(meshes.Device(), nullptr);
    CollisionShape shape;
    OutlineList list;
    list.outlines.push_back(Outline{Square()});
    list.outlines.push_back(Outline{{{20, 0, 0}, {30, 0, 0}, {25, 0, 5}}});
    shape.SetShapeOutlines(list);
    ASSERT_EQ(shape.PrepareDebugDraw(meshes.Device()), 1);
    ASSERT_NE(shape.debugBuffer, nullptr);
    HostExecuteBuffer* built = shape.debugBuffer;
    EXPECT_EQ(shape.PrepareDebugDraw(meshes.Device()), 1);  // kept
    EXPECT_EQ(shape.debugBuffer, built);
    const ExecuteData& data = built->Data();
    EXPECT_EQ(data.vertexCount, 7u);
    const std::vector<std::string> stream =
        DecodeExecuteStream(built->Bytes(), data.instructionOffset, data.instructionLength);
    // Transform, material, vertices, the seven edges as lines, exit.
    ASSERT_EQ(stream.size(), 5u);
    EXPECT_EQ(stream[0], "STATETRANSFORM 1=" + std::to_string(shape.debugMatrix));
    EXPECT_EQ(stream[2], "PROCESSVERTICES 1 0 0 7");
    EXPECT_EQ(stream[3], "OP" + std::to_string(D3DOP_LINE) + " x7");
    const size_t at = InstructionOffset(built->Bytes(), data.instructionOffset, data.instructionLength, 3);
    ASSERT_NE(at, SIZE_MAX);
    // Line ends index one vertex array shared by both outlines: the square takes 0 to 3 and the
    // triangle starts at 4. The last line of an outline returns to its own first vertex, as in {3,
    // 0} and {6, 4}. In the buffer a four-byte instruction header comes first, then two 16-bit
    // indices a line.
    const uint16_t expected[7][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 4}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(LoadU16LE(built->Bytes() + at + 4 + 4 * k), expected[k][0]) << k;
        EXPECT_EQ(LoadU16LE(built->Bytes() + at + 6 + 4 * k), expected[k][1]) << k;
    }
    EXPECT_EQ(stream.back(), "EXIT");

    HostViewport* viewport = HostViewport::Create();
    // The viewport joins the device before its size is set, the order Direct3D asks for.
    ASSERT_EQ(meshes.Device()->AddViewport(viewport), kD3dOk);
    D3dViewport2Data view;
    view.width = 8;
    view.height = 8;
    ASSERT_EQ(viewport->SetViewport2(&view), kD3dOk);
    // Reads the material operand from the buffer anew at each call, because DrawDebug changes it
    // in place. It relies on the shape still using the buffer that built points to.
    auto material = [&] { return LoadU32LE(built->Bytes() + shape.debugMaterialOffset); };
    ASSERT_EQ(shape.DrawDebug(meshes.Device(), viewport), 1);
    const uint32_t white = material();
    shape.highlight = 1;
    ASSERT_EQ(shape.DrawDebug(meshes.Device(), viewport), 1);
    const uint32_t lit = material();
    EXPECT_NE(lit, white);
    // The highlight flag stays set between these draws; the switch back to white comes from the
    // draw itself.
    ASSERT_EQ(shape.DrawDebug(meshes.Device(), viewport), 1);
    EXPECT_EQ(material(), white);
    // Detached from the device first, then the test's own reference is released.
    meshes.Device()->DeleteViewport(viewport);
    viewport->Release();
    // A shape without parts has nothing to build.
    CollisionShape empty;
    EXPECT_EQ(empty.PrepareDebugDraw(meshes.Device()), 0);
}

}  // namespace
}  // namespace velmora
