// The builder's pure rules: the control under the pointer from two masks,
// moving the shares, the held-button step, and the tooltips by state.
#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort_builder.h"
#include "frontend/builder/builder_controls.h"
#include "frontend/builder/builder_shares.h"
#include "frontend/builder/builder_tables.h"
#include "gui/art/mart_image.h"

namespace velmora {
namespace {

// The mask covers w by h pixels, one byte each and stored row by row, and its hot spot holds the
// screen position of its top left corner. A screen point (x, y) is therefore pixel (y - top) * w +
// (x - left).
MartImage MaskAt(uint32_t left, uint32_t top, uint32_t w, uint32_t h, uint8_t fill) {
    MartImage m;
    m.width = w, m.height = h, m.hotX = left, m.hotY = top, m.bytesPerPixel = 1;
    m.pixels.assign(size_t(w) * h, fill);
    return m;
}

TEST(BuilderControls, TheRightMaskFirstThenTheLeftThenThePanelRules) {
    MartImage left = MaskAt(0, 0, 520, 480, 0), right = MaskAt(520, 0, 120, 480, 0);
    left.pixels[20 * 520 + 30] = 6;        // (30, 20)
    // The index counts from the mask's own left edge: screen x 535 less 520 gives column 15 of row
    // 90.
    right.pixels[90 * 120 + 15] = 11;      // (535, 90)
    // This is the last column before the right mask begins at 520, so an edge that is off by one
    // would lose id 9 here.
    left.pixels[90 * 520 + 519] = 9;       // (519, 90): left of the right mask
    // The layout points at the two local masks, which must outlive it. 420 is the top of the
    // bottom panel and 640 by 480 the screen, whose right edge is exclusive: x 640 is already
    // outside.
    BuilderMaskLayout layout{&left, &right, 420, 640, 480};
    struct Case {
        int32_t x, y;
        uint32_t id;
        const char* why;
    } cases[] = {
        {30, 20, 6, "the left mask's control"},
        {535, 90, 11, "the right mask's control"},
        {519, 90, 9, "left of the right mask's edge the left mask alone"},
        {300, 30, 255, "nothing in either mask, above y 62: the panel"},
        {300, 430, 255, "below the bottom panel's top and right of x 128: the panel"},
        {100, 430, 0, "below the bottom panel but left of x 128: the view"},
        {300, 200, 0, "the 3D view"},
        {-1, 10, 0, "outside the screen"},
        {640, 10, 0, "outside the screen on the right"},
    };
    for (const Case& c : cases) EXPECT_EQ(ControlUnderPointer(layout, c.x, c.y), c.id) << c.why;
    // Without masks every point inside is the view or the panel strips.
    EXPECT_EQ(ControlUnderPointer(BuilderMaskLayout{}, 300, 200), kControlView);
    EXPECT_EQ(ControlUnderPointer(BuilderMaskLayout{}, 300, 10), kControlPanel);
}

TEST(BuilderShares, AMoveTakesHalfFromEachOtherAndTheRestFromTheOneThatCan) {
    struct Case {
        Share share;
        float delta;
        float rock, crystal, ore;  // before
        bool moved;
        float rockAfter, crystalAfter, oreAfter;
    } cases[] = {
        {Share::Crystal, 0.1f, 0.34f, 0.33f, 0.33f, true, 0.29f, 0.43f, 0.28f},
        {Share::Rock, -0.1f, 0.34f, 0.33f, 0.33f, true, 0.24f, 0.38f, 0.38f},
        {Share::Ore, 0.2f, 0.05f, 0.5f, 0.45f, true, 0.0f, 0.35f, 0.65f},
        {Share::Crystal, 0.5f, 0.0f, 0.8f, 0.2f, true, 0.0f, 1.0f, 0.0f},
        {Share::Crystal, 0.01f, 0.0f, 1.0f, 0.0f, false, 0.0f, 1.0f, 0.0f},
        {Share::Ore, -0.01f, 0.5f, 0.5f, 0.0f, false, 0.5f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        // A fresh builder for each case keeps a modified flag set by one move from hiding a
        // missing or wrong one in the next.
        FortBuilder b;
        b.rockShare = c.rock, b.crystalShare = c.crystal, b.oreShare = c.ore;
        EXPECT_EQ(MoveShare(b, c.share, c.delta), c.moved);
        EXPECT_NEAR(b.rockShare, c.rockAfter, 1e-5f);
        EXPECT_NEAR(b.crystalShare, c.crystalAfter, 1e-5f);
        EXPECT_NEAR(b.oreShare, c.oreAfter, 1e-5f);
        EXPECT_NEAR(b.rockShare + b.crystalShare + b.oreShare, 1.0f, 1e-5f);
        EXPECT_EQ(b.modified, c.moved ? 1 : 0);
    }
}

// The step grows with the hold: fifteen frames of 0.01, then five each of 0.02, 0.05 and 0.1.
// Together they make 1.0, so thirty held frames can carry a share across its whole range.
TEST(BuilderShares, ThirtyHeldFramesStepByTheHoldTable) {
    float moved[4] = {};
    for (int frame = 1; frame <= 30; ++frame) {
        const float step = ShareStepForHeldFrames(frame);
        moved[frame <= 15 ? 0 : frame <= 20 ? 1 : frame <= 25 ? 2 : 3] += step;
        const float expected = frame <= 15 ? 0.01f : frame <= 20 ? 0.02f : frame <= 25 ? 0.05f : 0.1f;
        EXPECT_FLOAT_EQ(step, expected) << "frame " << frame;
    }
    EXPECT_NEAR(moved[0], 0.15f, 1e-5f);
    EXPECT_NEAR(moved[1], 0.10f, 1e-5f);
    EXPECT_NEAR(moved[2], 0.25f, 1e-5f);
    EXPECT_NEAR(moved[3], 0.50f, 1e-5f);
    // Held frames count from 1; a count of 0 means no step.
    EXPECT_FLOAT_EQ(ShareStepForHeldFrames(0), 0.0f);
}

TEST(BuilderShares, StartingAmountsBuyAtTheValueWeights) {
    FortBuilder b;
    b.budget = 90000;
    // The three shares add up to 1.65 on purpose: the recomputation must discard the stored ore
    // share and use 1 - 0.5 - 0.25 = 0.25.
    b.rockShare = 0.5f, b.crystalShare = 0.25f, b.oreShare = 0.9f;  // ore follows the other two
    RecomputeStartingAmounts(b);
    EXPECT_FLOAT_EQ(b.oreShare, 0.25f);
    // A unit of rock costs 9 points and one of crystal 4, so 45000 points buy 5000 rock and 22500
    // buy 5625 crystal, while ore costs one point each.
    EXPECT_FLOAT_EQ(b.rock, 0.5f * 90000 / 9.0f);
    EXPECT_FLOAT_EQ(b.crystal, 0.25f * 90000 / 4.0f);
    EXPECT_FLOAT_EQ(b.ore, 0.25f * 90000);
    // Worth exactly the points at the fortress's value weights.
    EXPECT_NEAR(9.0f * b.rock + 4.0f * b.crystal + b.ore, 90000.0f, 0.05f);
}

// The indices count from zero, so tech index 7 reads as level 8. Class up already stops at index
// 4, yet index 5 is a valid class to step down from.
TEST(BuilderTables, TooltipsFollowTheState) {
    FortBuilder b;
    struct Case {
        uint32_t control;
        int8_t classIndex, techIndex, commandIndex;
        const char* text;
    } cases[] = {
        {kControlTechUp, 0, 7, 0, "Tech Level 8 is the maximum"},
        {kControlTechDown, 0, 0, 0, "Tech Level 1 is the minimum"},
        {kControlTechDown, 0, 3, 0, "Decrease Fortress Tech Level"},
        {kControlCommandUp, 0, 0, 4, "Cannot upgrade beyond Gamma Command"},
        {kControlCommandDown, 0, 0, 2, "Downgrade to Beta Command"},
        {kControlClassUp, 4, 0, 0, "Cannot upgrade beyond Hurricane Class"},
        {kControlClassDown, 0, 0, 0, "Cannot downgrade beyond Ionus Class"},
        {kControlClassDown, 5, 0, 0, "Downgrade to Hurricane Class"},
        {kControlReturn, 0, 0, 0, "Return to Main Menu"},
    };
    for (const Case& c : cases) {
        // The builder is shared by all cases, so each one sets all three indices and nothing
        // carries over from the case before.
        b.classIndex = c.classIndex, b.techIndex = c.techIndex, b.commandIndex = c.commandIndex;
        ASSERT_NE(BuilderTooltip(c.control, b), nullptr);
        EXPECT_STREQ(BuilderTooltip(c.control, b), c.text);
    }
    // Null means that the control has no tooltip, so callers have to check for it before using the
    // text.
    EXPECT_EQ(BuilderTooltip(kControlBlank, b), nullptr);
    EXPECT_EQ(BuilderTooltip(kControlPanel, b), nullptr);
}

}  // namespace
}  // namespace velmora
