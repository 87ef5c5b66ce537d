/*
 * Checks how a PlayerView picks its presets, build selection, facing and followed fortress by
 * calling its methods directly, with no session or frame loop. The view reads the fortress it is
 * attached to for tech level and side, so the selection tests attach one first and then alter it.
 * Results are read from the view's own fields, from the recorded sounds and, for detaching, from
 * what is left of the selection tree. BuilderFlag, the builder pointer, the tree roots and the
 * pointer hit are globals: the fixture's SetUp resets only the first, and the tests that set the
 * others clear them again.
 */
#include "game/player_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "call_recorder.h"
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "player_view_fixture.h"

namespace velmora {
namespace {

using test::PlayerViewFixture;
namespace cam = test::camera;

// TEST_F names a suite after its fixture class, so this empty subclass gives the tests here a
// suite name of their own.
class PlayerViewTest : public PlayerViewFixture {};

TEST_F(PlayerViewTest, ConstructionTakesThePresetsOfTheGameOrOfTheBuilder) {
    PlayerView view;
    EXPECT_EQ(view.followed, nullptr);
    EXPECT_EQ(view.distance, 150.0f);
    EXPECT_EQ(view.pitch, 3.1415927f * 0.0055555557f * 45.0f);
    EXPECT_EQ(view.currentCategory, 1u);
    EXPECT_EQ(view.storedViewMode, 1u);
    EXPECT_EQ(view.fullUpdate, 1u);
    EXPECT_EQ(view.presetDistance[0], cam::kPreset0Distance);
    EXPECT_EQ(view.presetPitch[0], cam::kPreset0Pitch);
    EXPECT_EQ(view.presetDistance[1], cam::kPreset1Distance);
    EXPECT_EQ(view.presetPitch[1], cam::kPreset1Pitch);
    EXPECT_EQ(view.focusTimer.periodRow, 0);
    // The focus timer runs from a random point of its first period.
    const uint32_t now = NowMs();
    // The global generator and a local one get the same seed, so the local draw predicts the
    // offset the next view takes. No other draw may come between this seeding and the
    // construction.
    GameSrand(321);
    GameRandom draw(321);
    const uint32_t back = uint32_t(draw.Next()) % kFocusPeriodMs;
    PlayerView timed;
    EXPECT_EQ(timed.focusTimer.periodRow, 0);
    EXPECT_EQ(timed.focusTimer.countdown, 0u);
    // Both sides are unsigned 32-bit, so an offset larger than the clock value wraps instead of
    // going negative.
    EXPECT_EQ(timed.focusTimer.next, now - back);
    EXPECT_NE(back, 0u);  // seed 321 draws a point inside the period
    // Has to be set before the view is built, since the constructor chooses the presets. Only slot
    // 0 differs in the builder; slot 1 keeps the game's values.
    BuilderFlag = 1;
    PlayerView builder;
    EXPECT_EQ(builder.presetDistance[0], cam::kBuilderDistance);
    EXPECT_EQ(builder.presetPitch[0], cam::kBuilderPitch);
    EXPECT_EQ(builder.presetDistance[1], cam::kPreset1Distance);
}

TEST_F(PlayerViewTest, AttachResetsAndSelectsTheLowestAvailableTypePerCategory) {
    Fort* f = AddFort();
    f->heading = 0.75f;
    f->attackRangeMark = 1;
    PlayerView view;
    // A leftover in the category that has no types: it must read 125 after Attach, not 33, so old
    // selections do not survive attaching.
    view.selectedTypes[5] = 33;
    view.Attach(f, true);
    EXPECT_EQ(view.home, f);
    EXPECT_EQ(view.snap, 1u);
    EXPECT_EQ(view.placementOption, 1u);
    EXPECT_EQ(f->attackRangeMark, 0u);
    for (float h : view.headingRing) EXPECT_EQ(h, 0.75f);
    // Category 0: types 3 and 5; 1: 2 is not buildable, 9 needs more tech,
    // 11; 2: 7; 3: 10 excluded for side 0, 40; 4: 60; 5: none (stays).
    const uint32_t expected[6] = {3, 11, 7, 40, 60, 125};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(view.selectedTypes[c], expected[c]) << c;
    EXPECT_EQ(view.currentCategory, 1u);
}

TEST_F(PlayerViewTest, ATypeOfEqualTechIsNotOfferedAndTheSideMaskExcludes) {
    Fort* f = AddFort();
    PlayerView view;
    view.Attach(f, true);
    // Type 9 needs tech 2.0 and the comparison is strict: 2.0 is refused, 2.5 passes. Type 10
    // carries side bits 4, which refuse side 0 but let 3 and 9 through.
    struct Case {
        float tech;
        uint8_t side;
        bool nine, ten;
    } cases[] = {{2.0f, 0, false, false}, {2.5f, 0, true, false}, {1.0f, 3, false, true}, {1.0f, 9, false, true}};
    for (const Case& c : cases) {
        // Set after Attach on purpose: TypeAvailable must follow the fortress's present values,
        // not a copy taken when attaching.
        f->techLevel = c.tech;
        f->sideByte = c.side;
        EXPECT_EQ(view.TypeAvailable(9, 1), c.nine) << c.tech;
        EXPECT_EQ(view.TypeAvailable(10, 3), c.ten) << int(c.side);
    }
}

TEST_F(PlayerViewTest, RevalidationWithNothingChangedKeepsEverySelection) {
    Fort* f = AddFort();
    // Type 9 needs tech 2.0, so at AddFort's level of 1.0 the selection made below would not be
    // valid.
    f->techLevel = 3.0f;
    PlayerView view;
    view.Attach(f, true);
    view.selectedTypes[0] = 5;
    view.selectedTypes[1] = 9;
    view.currentCategory = 3;
    // std::copy takes the whole of selectedTypes without a bounds check, so this array must hold
    // at least as many entries.
    uint32_t before[7];
    std::copy(std::begin(view.selectedTypes), std::end(view.selectedTypes), before);
    view.RevalidateBuildSelection();
    // Category 5 has no type: its index only steps back (nothing to keep).
    for (int c = 0; c < 5; ++c) EXPECT_EQ(view.selectedTypes[c], before[c]) << c;
    EXPECT_EQ(view.currentCategory, 3u);
    // The tech drops: type 9 goes, the category moves on to 11.
    f->techLevel = 1.0f;
    view.RevalidateBuildSelection();
    EXPECT_EQ(view.selectedTypes[1], 11u);
}

TEST_F(PlayerViewTest, NextCategorySkipsEmptyOnesAndASavedIndexBeyondTheTableEnds) {
    Fort* f = AddFort();
    PlayerView view;
    view.Attach(f, true);
    view.currentCategory = 4;
    view.NextCategory();  // 5 is empty: wraps to 0
    EXPECT_EQ(view.currentCategory, 0u);
    view.currentCategory = 5;
    // The search must end by itself although its start lies past the table and nothing matches; it
    // stops at 125, where Attach also leaves an empty category.
    view.selectedTypes[5] = 200;  // from a saved game; no type of 5 exists
    view.NextUnitType();
    EXPECT_EQ(view.selectedTypes[5], 125u);
}

TEST_F(PlayerViewTest, FacingClassesRestrictTheSteps) {
    PlayerView view;
    view.facing = 0;
    // No other facing is allowed, so the step ends where it began and key 12 sounds. The step that
    // does move, further down, sounds key 63.
    view.StepFacing(1, 1, 1);  // mask 1: only facing 0
    EXPECT_EQ(view.facing, 0u);
    EXPECT_EQ(sound_.keys, std::vector<int>{12});
    for (uint32_t start = 0; start < 6; ++start) {
        view.facing = start;
        view.ValidateFacing(2);  // mask 8: only facing 3
        EXPECT_EQ(view.facing, 3u) << start;
    }
    view.facing = 2;
    view.StepFacing(0, 0, 1);  // backwards, all allowed
    EXPECT_EQ(view.facing, 1u);
    EXPECT_EQ(sound_.keys.back(), 63);
    // A class beyond the table (data file) is taken as class 0.
    view.facing = 4;
    // Facing 4 moves to 5 because class 0 allows all six facings.
    view.StepFacing(12, 1, 0);
    EXPECT_EQ(view.facing, 5u);
}

TEST_F(PlayerViewTest, DetachInEveryCase) {
    Fort* a = AddFort();
    Fort* b = AddFort();
    // If the fortress that goes is home and dropHome is set, the view ends with neither. If it is
    // only followed, dropHome sends the view back to home, while 0 leaves nothing followed but
    // keeps home. A home that goes with dropHome 0 changes nothing. A null treeCall means the tree
    // must stay untouched.
    struct Case {
        const char* name;
        Fort* home;
        Fort* followed;
        Fort* gone;
        int dropHome;
        Fort* followedAfter;
        Fort* homeAfter;
        const char* treeCall;
    } cases[] = {
        {"followed is home", a, a, a, 1, nullptr, nullptr, "DeleteSelectionTreeRoots"},
        {"keep home", a, b, b, 0, nullptr, a, "ClearSelectionTreeHighlight"},
        {"no home", nullptr, b, b, 1, nullptr, nullptr, "DeleteSelectionTreeRoots"},
        {"back home", a, b, b, 1, a, a, "ClearSelectionTreeHighlight"},
        {"home goes", a, b, a, 1, nullptr, nullptr, "ClearSelectionTreeHighlight"},
        {"home kept", a, b, a, 0, b, a, nullptr},
    };
    for (const Case& c : cases) {
        PlayerView view;
        view.home = c.home;
        view.followed = c.followed;
        // A forts root with a highlighted row under the pointer.
        auto* root = new MenuTreeItem(MenuTreeRootTag{});
        MenuTreeRoots[kFortsRoot] = root;
        auto* row = new MenuTreeItem(root, nullptr);
        row->flags = kTreeEnabled | kTreeShown | kTreeHighlighted;
        CurrentTreeHit.item = row;
        view.Detach(c.gone, c.dropHome);
        EXPECT_EQ(view.followed, c.followedAfter) << c.name;
        EXPECT_EQ(view.home, c.homeAfter) << c.name;
        const std::string call = c.treeCall ? c.treeCall : "";
        if (call == "DeleteSelectionTreeRoots") {
            EXPECT_EQ(MenuTreeRoots[kFortsRoot], nullptr) << c.name;
        } else {
            // Must be an ASSERT: the next check reads row, which is usable only while its root
            // still stands.
            ASSERT_EQ(MenuTreeRoots[kFortsRoot], root) << c.name;
            EXPECT_EQ((row->flags & kTreeHighlighted) == 0, call == "ClearSelectionTreeHighlight") << c.name;
        }
        // Where Detach has already removed the root this deletes null, which does nothing.
        // Clearing the slot and the hit keeps the next case from seeing freed items.
        delete MenuTreeRoots[kFortsRoot];
        MenuTreeRoots[kFortsRoot] = nullptr;
        CurrentTreeHit = {};
    }
}

TEST_F(PlayerViewTest, NextFortWrapsAndReturnHomeGoesBack) {
    Fort* a = AddFort();
    Fort* b = AddFort();
    PlayerView view;
    view.NextFort();
    EXPECT_EQ(view.followed, a);
    // Makes b the home; NextFort then changes only the followed fortress, so ReturnHome can find b
    // again.
    view.Attach(b, true);
    view.NextFort();
    EXPECT_EQ(view.followed, a);
    view.ReturnHome();
    EXPECT_EQ(view.followed, b);
}

TEST_F(PlayerViewTest, RotateLeftAcrossMinusPiWrapsBelowPi) {
    PlayerView view;
    // One step left gives -pi - 0.15, which wraps by a full turn to pi - 0.15. The step right then
    // passes pi by 0.01 and wraps back to the start.
    view.angle = -3.1415927f + 0.01f;
    view.RotateLeft();  // turn step 1.28 x 0.125 = 0.16
    EXPECT_NEAR(view.angle, 3.1415927f - 0.15f, 1e-5f);
    EXPECT_LT(view.angle, 3.1415927f);
    EXPECT_EQ(view.viewMotions, uint32_t(kViewTurnLeft));
    view.RotateRight();
    EXPECT_NEAR(view.angle, -3.1415927f + 0.01f, 1e-5f);
}

TEST_F(PlayerViewTest, BuildViewTogglesWithSoundsAndTheBuilderOnlyAsks) {
    Fort* f = AddFort();
    PlayerView view;
    view.Attach(f, true);
    view.ToggleBuildView();
    EXPECT_EQ(view.viewMode, 1u);
    EXPECT_EQ(view.cameraMode, 2u);
    EXPECT_EQ(f->buildView, 1u);
    view.ToggleBuildView();
    EXPECT_EQ(view.viewMode, 0u);
    EXPECT_EQ(view.cameraMode, 1u);
    EXPECT_EQ(f->buildView, 0u);
    // Opening the build view plays 173 and closing it 216, in that order.
    EXPECT_EQ(sound_.classDefault, (std::vector<int>{173, 216}));
    BuilderFlag = 1;
    FortBuilder builder;
    TheFortBuilder = &builder;
    view.ToggleBuildView();
    EXPECT_EQ(builder.viewToggle, 1);
    EXPECT_EQ(view.viewMode, 0u);
    // The builder is a local, so the global pointer must be cleared before it goes out of scope.
    TheFortBuilder = nullptr;
}

TEST_F(PlayerViewTest, FortDistances) {
    Fort* a = AddFort(0.0f, 0.0f);
    // A 3-4-5 triangle keeps both results whole numbers, so they can be compared exactly.
    Fort* b = AddFort(3.0f, 4.0f);
    EXPECT_EQ(FortDistance(*a, *b), 5.0f);
    EXPECT_EQ(FortDistanceSq(*a, *b), 25.0f);
}

}  // namespace
}  // namespace velmora
