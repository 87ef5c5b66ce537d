#include "game/cursor_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

class CursorTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) forts_.push_back(std::make_unique<Fort>(&TheFortList, &TheFortFreeList));
        own_ = TakeFreeFort();
        other1_ = TakeFreeFort();
        other2_ = TakeFreeFort();
        view_.Attach(own_, true);
        CurrentPlayerView = &view_;
    }
    void TearDown() override {
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
        CurrentPlayerView = nullptr;
    }
    static void SetHex(Fort* f, int x, int y, FortUnit* unit = nullptr) {
        f->hexGrid[x * 32 + y] |= kHexPresent;
        f->occupancy[x * 32 + y] = unit;
    }
    // The world point over cell (x, y) of the fortress.
    static void Over(const Fort& f, int x, int y, float out[3]) {
        HexCellToWorld({x, y}, out);
        out[0] += f.x;
        out[2] += f.z;
    }
    std::vector<std::unique_ptr<Fort>> forts_;
    Fort* own_ = nullptr;
    Fort* other1_ = nullptr;
    Fort* other2_ = nullptr;
    PlayerView view_;
};

TEST_F(CursorTargetTest, FortHitTestTellsNoHexAHexAndAUnit) {
    FortUnit unit;
    own_->x = 100.0f;
    own_->z = -50.0f;
    SetHex(own_, 16, 16);
    SetHex(own_, 17, 16, &unit);
    float p[3];
    FortUnit* found = &unit;
    Over(*own_, 15, 16, p);
    EXPECT_EQ(FortHitTest(*own_, p, &found), 0);
    EXPECT_EQ(found, nullptr);
    Over(*own_, 16, 16, p);
    EXPECT_EQ(FortHitTest(*own_, p, &found), 1);
    EXPECT_EQ(found, nullptr);
    Over(*own_, 17, 16, p);
    EXPECT_EQ(FortHitTest(*own_, p, &found), 2);
    EXPECT_EQ(found, &unit);
    const float offGrid[3] = {100.0f + 1000.0f, 0.0f, -50.0f};
    EXPECT_EQ(FortHitTest(*own_, offGrid, &found), 0);
    // A cell without a hex whose shape entry has no partial-hex bit.
    own_->hexShape[15 * 32 + 16] = kHexBothEdges;
    Over(*own_, 15, 16, p);
    EXPECT_EQ(FortHitTest(*own_, p, &found), 0);
}

TEST_F(CursorTargetTest, TheHeadingTurnsThePointIntoTheFortressFrame) {
    SetHex(own_, 17, 16);
    own_->heading = 1.5707964f;
    float local[3];
    HexCellToWorld({17, 16}, local);  // one hex along +x in the frame
    float world[3];
    // Turned a quarter: the frame's +x lies along the world's -z or +z.
    FortUnit* unit = nullptr;
    bool hitSomewhere = false;
    for (float sign : {-1.0f, 1.0f}) {
        world[0] = 0.0f;
        world[1] = 0.0f;
        world[2] = sign * local[0];
        float back[3];
        WorldToFortFrame(*own_, world, back);
        if (std::fabs(back[0] - local[0]) < 1e-3f && std::fabs(back[2]) < 1e-3f) {
            hitSomewhere = true;
            EXPECT_EQ(FortHitTest(*own_, world, &unit), 1);
        }
    }
    EXPECT_TRUE(hitSomewhere);
}

TEST_F(CursorTargetTest, TheOwnFortressIsTestedFirstThenTheOthersInListOrder) {
    other1_->x = 200.0f;
    other2_->x = 200.0f;  // both others lie under the same point
    SetHex(other1_, 16, 16);
    SetHex(other2_, 16, 16);
    own_->hasCursorPoint = 1;
    Over(*other1_, 16, 16, own_->cursorPoint);
    UpdateCursorTarget();
    EXPECT_EQ(own_->cursorTarget.hitFort, other1_);
    EXPECT_EQ(own_->cursorTarget.hitResult, 1);
    EXPECT_EQ(own_->cursorTarget.cell[0], 16);
    EXPECT_EQ(own_->cursorTarget.cell[1], 16);

    // A hex of the own fortress under the point wins.
    own_->x = 200.0f;
    SetHex(own_, 16, 16);
    UpdateCursorTarget();
    EXPECT_EQ(own_->cursorTarget.hitFort, own_);

    // Nothing hit: the own fortress's coordinates, result 1 when no unit
    // can reach the point.
    own_->cursorPoint[0] = 5000.0f;
    UpdateCursorTarget();
    EXPECT_EQ(own_->cursorTarget.hitFort, own_);
    EXPECT_EQ(own_->cursorTarget.hitResult, 1);
    EXPECT_EQ(own_->pickedUnit, nullptr);

    own_->hasCursorPoint = 0;
    UpdateCursorTarget();
    EXPECT_EQ(own_->cursorTarget.hitResult, 0);
}

// The reach and arc of a unit for the cursor point, with the strength its
// damage leaves it (the ramped value the turret turns by), on a fortress
// away from the origin and turned; every call also keeps what it found in
// the unit's two status words, which the pointer's shape counts.
TEST_F(CursorTargetTest, AUnitReachesFarPointsAndMarksPointsInItsArc) {
    UnitType type{};
    type.scaleRangeFactor = 10.0f;
    type.reachFactorOuter = 50.0f;
    type.arc[0][0] = 0.5f;
    own_->x = 300.0f;
    own_->z = -120.0f;
    own_->heading = kHalfPi;  // the unit, facing 0, looks along +x
    own_->height = 50.0f;
    // The fortress owns the units in its array.
    FortUnit& unit = *new FortUnit;
    unit.fort = own_;
    unit.type = &type;
    unit.rampedValues[kRampStrength] = 1.0f;
    own_->units->Append(&unit);
    own_->hasCursorPoint = 1;
    own_->cursorOnGround = 1;  // the pointer meets its plane (as it always does with a point)
    struct Case {
        const char* name;
        uint32_t selection;
        float ahead, side, height;  // from the fortress, along its facing and to its side
        int32_t result;
        bool inArc;
    };
    const Case cases[] = {
        {"not selected or hovered", 0, 20.0f, 0.0f, 50.0f, 0, false},
        {"beyond the outer reach", kUnitSelected, 60.0f, 0.0f, 50.0f, 1, false},
        {"within inner reach - 2", kUnitSelected, 5.0f, 0.0f, 50.0f, 0, false},
        {"ahead on the flying height: within the arc", kUnitHovered, 20.0f, 0.0f, 50.0f, 1, true},
        {"a quarter turn away", kUnitSelected, 0.0f, 20.0f, 50.0f, 1, false},
        {"on the ground: this type does not fire there", kUnitSelected, 20.0f, 0.0f, 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit.selection = c.selection;
        // Ahead is +x for the turned fortress, its side -z.
        own_->cursorPoint[0] = own_->x + c.ahead;
        own_->cursorPoint[1] = c.height;
        own_->cursorPoint[2] = own_->z - c.side;
        EXPECT_EQ(UnitCanReachPoint(*own_, unit), c.result);
        EXPECT_EQ((unit.flags & kUnitInArc) != 0, c.inArc);
        UpdateCursorTarget();
        EXPECT_EQ(unit.statusWords[0], c.result);
        EXPECT_EQ(unit.statusWords[1], c.inArc ? 1 : 0);
    }
    // A type that fires at the ground reaches twice as far there.
    type.weaponFlags = kWeaponGroundTargets;
    unit.selection = kUnitSelected;
    own_->cursorPoint[0] = own_->x + 60.0f;
    own_->cursorPoint[1] = 0.0f;
    own_->cursorPoint[2] = own_->z;
    EXPECT_EQ(UnitCanReachPoint(*own_, unit), 1);
    EXPECT_NE(unit.flags & kUnitInArc, 0u);
    // A damaged unit's strength shrinks its reach: the same point lies
    // beyond it.
    unit.rampedValues[kRampStrength] = 0.5f;
    EXPECT_EQ(UnitCanReachPoint(*own_, unit), 1);
    EXPECT_EQ(unit.flags & kUnitInArc, 0u);
    // A weapon whose last arc word covers a half turn (as the shots' aim
    // clamp reads it) marks a point in its band at any bearing.
    unit.rampedValues[kRampStrength] = 1.0f;
    type.weaponFlags = 0;
    type.arc[2][0] = 3.2f;
    own_->cursorPoint[0] = own_->x - 20.0f;  // behind it
    own_->cursorPoint[1] = 50.0f;
    EXPECT_EQ(UnitCanReachPoint(*own_, unit), 1);
    EXPECT_NE(unit.flags & kUnitInArc, 0u);
}

}  // namespace
}  // namespace velmora
