/*
 * Checks how placed wind objects become a grid of wind vectors and how points read it back. A test
 * places objects whose label carries the strength and whose heading carries the direction, calls
 * BuildWindField to fill the global grid, then samples it with GetWind. Objects placed after the
 * build would not show, so that order matters. The world, the model types and the grid are
 * globals, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/trig/fast_trig.h"
#include "world/wind_field.h"
#include "world/world_model.h"

namespace velmora {
namespace {

class WindFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWorld();
        ModelTypeCount = 0;
        // The order fixes the type numbers that Place relies on: 0 is terrain, 1 is wind.
        for (ModelCategory c : {kCategoryTerrain, kCategoryWind}) {
            ModelType& t = ModelTypes[ModelTypeCount++];
            t = ModelType{};
            std::snprintf(t.name, sizeof t.name, "type%d", int(c));
            t.category = c;
        }
        TheWindField = WindField{};
    }
    void TearDown() override {
        FreeWorld();
        ModelTypeCount = 0;
        TheWindField = WindField{};
    }
    // A wind object (type 1) of 180 x 180 at scale 1, or any object of type 0.
    WorldObject* Place(const char* label, float x, float z, float heading, int layer = 2, int type = 1) {
        WorldObject* o = TakeFreeWorldObject(layer);
        if (!o) return nullptr;
        PlacementRecord r;
        r.layer = uint32_t(layer);
        r.modelType = uint32_t(type);
        r.position[0] = x;
        r.position[2] = z;
        r.rotation[1] = heading;
        // A label that fills the field is left without a terminator, so its readers must stop at
        // the field's size.
        std::strncpy(r.label, label, sizeof r.label);
        o->InitFromRecord(r);
        return o;
    }
    static void Wind(float x, float z, float* wx, float* wz) {
        float w[2];
        GetWind(x, z, w);
        *wx = w[0];
        *wz = w[1];
    }
};

// The label is a valid strength, so only the object's category keeps the world calm.
TEST_F(WindFieldTest, AWorldWithoutWindIsCalmEverywhere) {
    Place("300", 0, 0, 0.0f, 2, 0);  // not a wind object
    BuildWindField();
    for (float x : {-2500.0f, 0.0f, 1234.0f})
        for (float z : {-2500.0f, 0.0f, 2499.0f}) {
            float wx, wz;
            Wind(x, z, &wx, &wz);
            EXPECT_EQ(wx, 0.0f);
            EXPECT_EQ(wz, 0.0f);
        }
}

TEST_F(WindFieldTest, AWindBlowsInsideItsFootprintAlongItsHeading) {
    Place("300", 1000.0f, -500.0f, 0.0f);
    BuildWindField();
    // The footprint reaches 90 each way, so x runs from 910 to 1090 and z from -590 to -410.
    // Strength 300 gives 0.0015, that is, strength / 200000.
    const struct {
        float x, z;
        bool inside;
    } points[] = {{1000, -500, true}, {1080, -420, true}, {940, -560, true}, {1150, -500, false}, {1000, -700, false}};
    for (const auto& p : points) {
        float wx, wz;
        Wind(p.x, p.z, &wx, &wz);
        EXPECT_FLOAT_EQ(wx, 0.0f) << p.x << "," << p.z;
        EXPECT_FLOAT_EQ(wz, p.inside ? 0.0015f : 0.0f) << p.x << "," << p.z;
    }
}

TEST_F(WindFieldTest, OverlappingWindsPointBetweenThemWithTheStrongerLength) {
    Place("100", 0, 0, 0.0f);    // +z
    Place("300", 0, 0, kHalfPi);  // +x
    BuildWindField();
    float wx, wz;
    Wind(0, 0, &wx, &wz);
    // The strengths weight the direction, (300, 100), whose length is about 316. It is then scaled
    // to the stronger wind's 0.0015, giving about (0.00142, 0.00047).
    EXPECT_NEAR(std::sqrt(wx * wx + wz * wz), 0.0015f, 1e-7);
    EXPECT_GT(wx, wz);
    EXPECT_GT(wz, 0.0f);
    EXPECT_NEAR(wz / wx, 100.0f / 300.0f, 1e-3);
}

TEST_F(WindFieldTest, LabelsGiveTheirLeadingNumber) {
    const struct {
        const char* label;
        int32_t strength;
    } cases[] = {{"300", 300},          {"45 north", 45},           {"-20", -20},
                 {"north", 0},          {"", 0},                    {"99999999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(WindLabelStrength(c.label), c.strength) << c.label;
    // 32 digits with no terminator: read within the label only.
    char full[kWorldLabelSize];
    std::memset(full, '1', sizeof full);
    EXPECT_EQ(WindLabelStrength(full), INT32_MAX);
}

TEST_F(WindFieldTest, AWindWithoutANumberLeavesOtherWindAlone) {
    Place("200", 0, 0, 0.0f);
    // With strength 0 it must add neither direction nor length, leaving 200 / 200000 = 0.001 along
    // +z.
    Place("calm", 0, 0, kHalfPi);
    BuildWindField();
    float wx, wz;
    Wind(0, 0, &wx, &wz);
    EXPECT_FLOAT_EQ(wx, 0.0f);
    EXPECT_FLOAT_EQ(wz, 0.001f);
}

// The sum has no direction to scale to the stronger length, so the result must be exactly zero,
// not a division by zero or a magnified rounding remainder.
TEST_F(WindFieldTest, OppositeEqualWindsCancelToCalm) {
    Place("100", 0, 0, 0.0f);
    Place("100", 0, 0, kPi);
    BuildWindField();
    float wx, wz;
    Wind(0, 0, &wx, &wz);
    EXPECT_EQ(wx, 0.0f);
    EXPECT_EQ(wz, 0.0f);
}

TEST_F(WindFieldTest, PointsOutsideTakeTheNearestEdgeCell) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        int32_t cell;
    } cases[] = {{-2500.0f, 0}, {10000.0f, 127}, {0.0f, 63}, {-1e30f, 0}, {1e30f, 127}, {nan, 0}, {inf, 127}, {-inf, 0}};
    // NaN and infinities must also land in 0..127, since the index addresses the grid directly.
    for (const auto& c : cases) EXPECT_EQ(WindCellIndex(c.v), c.cell) << c.v;
    // The grid is filled by hand, without a build. Opposite corners have the same index whichever
    // axis is the row.
    TheWindField.cells[0][0] = 1.0f;
    TheWindField.cells[127 * 128 + 127][1] = 2.0f;
    float wx, wz;
    Wind(-2500.0f, -2500.0f, &wx, &wz);
    EXPECT_EQ(wx, 1.0f);
    Wind(10000.0f, 10000.0f, &wx, &wz);
    EXPECT_EQ(wz, 2.0f);
}

}  // namespace
}  // namespace velmora
