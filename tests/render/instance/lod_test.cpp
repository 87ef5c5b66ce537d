// Level-of-detail distances and the level-to-index map.
#include <gtest/gtest.h>

#include "render/instance/lod_object.h"

namespace velmora {
namespace {

// Four rows of near, middle and far distances: row 0 is 10, 20, 30 and row 3 is 40, 50, 60.
const float kLodBase[12] = {10, 20, 30, 11, 21, 31, 12, 22, 32, 40, 50, 60};

// PickLevel takes a squared distance, so row 0's limits are met at 100, 400 and 900. The level
// falls from 2 by one for each limit passed, and -1 means too far to draw.
TEST(LodObject, PickLevelStepsOnlyPastEachThreshold) {
    LodObject lod;
    lod.Init(kLodBase, 0.7f, 1.5f);
    struct Case {
        int32_t row;
        float d2;
        int32_t level;
    } cases[] = {
        {0, 0.0f, 2},     {0, 100.0f, 2},   // equal to near does not step
        {0, 100.5f, 1},   {0, 400.0f, 1},   // equal to middle does not step
        {0, 400.5f, 0},   {0, 900.0f, 0},   // equal to far is still drawn
        {0, 900.5f, -1},  {3, 1600.0f, 2},  {3, 3600.0f, 0}, {3, 3601.0f, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(lod.PickLevel(c.row, c.d2), c.level) << c.row << " " << c.d2;
    // The override makes row 3 start at level 1 instead of 2. At 1700 the near limit, 40 squared
    // or 1600, is passed, so the level steps down once to 0.
    lod.row3Override = 1;
    EXPECT_EQ(lod.PickLevel(3, 0.0f), 1);
    EXPECT_EQ(lod.PickLevel(3, 1700.0f), 0);
}

TEST(LodObject, DetailSetsScaleNearAndMiddleButNotTheFarLimits) {
    LodObject lod;
    lod.Init(kLodBase, 0.7f, 1.5f);
    EXPECT_FLOAT_EQ(lod.largestBase, 60.0f);
    struct Case {
        int32_t set;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 1.5f}, {2, 0.7f}};
    // Each pass leaves a scale of 2 behind, so the unscaled values expected at the top of the next
    // pass show that selecting a set also drops the scale.
    for (const Case& c : cases) {
        EXPECT_EQ(lod.SelectDetailSet(c.set), 1);
        const float nearD = 10.0f * c.factor, middleD = 20.0f * c.factor, farD = 30.0f * c.factor;
        EXPECT_FLOAT_EQ(lod.thresholdsSq[0], nearD * nearD) << c.set;
        EXPECT_FLOAT_EQ(lod.thresholdsSq[1], middleD * middleD) << c.set;
        EXPECT_FLOAT_EQ(lod.thresholdsSq[2], farD * farD) << c.set;
        EXPECT_FLOAT_EQ(lod.thresholdsSq[9], 40.0f * c.factor * 40.0f * c.factor) << c.set;
        lod.SetScale(2.0f);
        // The scale applies to the distance, so the square grows by 4: in set 1 near is 15, and
        // 225 becomes 900.
        EXPECT_FLOAT_EQ(lod.thresholdsSq[0], 4 * nearD * nearD) << c.set;
        EXPECT_FLOAT_EQ(lod.thresholdsSq[2], farD * farD) << c.set;            // far not scaled
        EXPECT_FLOAT_EQ(lod.thresholdsSq[9], 40.0f * c.factor * 40.0f * c.factor) << c.set;  // row 3 not scaled
    }
    // The loop ended on set 2, so a set of 0 shows that SetModel went back to the base distances.
    EXPECT_EQ(lod.SetModel(7), 1);
    EXPECT_EQ(lod.set, 0);
}

TEST(LodObject, ConstructionGivesTheDefaultDistances) {
    LodObject lod;
    EXPECT_EQ(lod.topLevel, 2);
    EXPECT_EQ(lod.row3Override, -1);
    EXPECT_FLOAT_EQ(lod.thresholdsSq[2], 2000.0f * 2000.0f);
    EXPECT_EQ(lod.PickLevel(1, 1.0f), 2);
}

// The table fits index = level + lodCount - 3, held at 0 or above: level 1 of 5 gives 3, and level
// 0 of 2 gives -1, raised to 0. Level -1 stays -1, so an undrawn object is not turned into index
// 0.
TEST(LodLevelMap, MapsLevelsByLodCount) {
    struct Case {
        int32_t lodCount, level, index;
    } cases[] = {
        {1, 2, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, -1}, {2, 2, 1}, {2, 1, 0}, {2, 0, 0},
        {3, 2, 2}, {3, 1, 1}, {3, 0, 0}, {4, 2, 3}, {4, 1, 2}, {5, 1, 3}, {0, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LodLevelMap(c.level, c.lodCount), c.index) << c.lodCount << " " << c.level;
}

}  // namespace
}  // namespace velmora
