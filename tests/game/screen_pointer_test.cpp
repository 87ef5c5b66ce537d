#include "game/screen_pointer.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/fort_parking.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/gui_layout.h"
#include "gameui/pointer_element_table.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_keys.h"
#include "render/math/view_matrices.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

class ScreenPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectGuiLayout(640);
        TheView3DRect = View3DRect{};
        Place(-5, -5);
    }
    void TearDown() override {
        Place(0, 0);
        CombinedMatrix = kIdentityMatrix4;
    }
    static void Place(int16_t x, int16_t y) {
        ScriptedInput.cursorTargetX = x;
        ScriptedInput.cursorTargetY = y;
    }
    static std::pair<int, int> Pointer() { return {ScriptedInput.cursorTargetX, ScriptedInput.cursorTargetY}; }
};

TEST_F(ScreenPointerTest, EveryElementRowNamesASpriteOfTheTableOrNone) {
    for (int e = 0; e < kPointerElementCount; ++e) {
        const bool usesSprite = (e >= 3 && e <= 6) || e == 9 || (e >= 11 && e <= 32) || e == 35;
        if (usesSprite) {
            EXPECT_GE(kPointerElementSprites[e], 0) << e;
            EXPECT_LT(kPointerElementSprites[e], kMainSpriteCount) << e;
        } else {
            EXPECT_EQ(kPointerElementSprites[e], -1) << e;
        }
    }
}

TEST_F(ScreenPointerTest, ElementsTable) {
    ScriptVM machine(nullptr);
    // The 640 layout: tree panel 221 at (512, 18) 128 x 260; radar face 230
    // at (520, 290) 112 x 112; radar surround 241 at (512, 278) 128 x 202;
    // top corner 182 at (576, 0) 64 x 18; close-up frame 18 at (8, 392)
    // 100 x 80; sprite 19 the 8 x 8 placeholder at (0, 0).
    struct Case {
        uint32_t element;
        float v0, v1;
        int x, y;  // -5: the pointer did not move
    } cases[] = {
        {3, 0, 0, 576, 148},     // centre
        {5, 0, 0, 576, 458},     // centre, a full height lower
        {6, 0, 0, 576, 177},     // above the top by half the height
        {9, 0, 0, 638, 2},       // inside the top right corner
        {13, 0, 0, 33, 472},     // a quarter in, at the bottom
        {30, 0, 0, 638, 148},    // the right edge at half height
        {7, 2, 0, 8, 362},       // the span's end, half a step on, two steps back
        {8, 0, 0, 4, 7},         // sprite 19: its middle, half a row below its top
        {8, 300, 0, -5, -5},     // past the sprite table: no move
        {8, -25, 0, -5, -5},     // before it: no move
        {10, 0, 0, -5, -5},
        {37, 0, 0, 320, 240},
        {38, 7, 9, 7, 9},
        {39, 3, 4, 3, 4},
        {40, 0.5f, 0.25f, 319, 119},
        {42, 0, 0, -5, -5},      // no such element
    };
    for (const Case& c : cases) {
        Place(-5, -5);
        machine.variables[0] = c.v0;
        machine.variables[1] = c.v1;
        PointAtScreenElement(&machine, c.element);
        EXPECT_EQ(Pointer(), std::make_pair(c.x, c.y)) << c.element << " " << c.v0;
    }
}

TEST_F(ScreenPointerTest, AHexCellOfTheMachinesFortThroughItsMatrixAndTheView) {
    FortList active, free;
    Fort fort(&active, &free);
    fort.transform = kIdentityMatrix4;
    fort.transform.m[12] = 100.0f;
    fort.transform.m[14] = -40.0f;
    // A plain view: x / 100 across, z / 100 up.
    CombinedMatrix = Matrix4{};
    CombinedMatrix.m[0] = 0.01f;
    CombinedMatrix.m[9] = 0.01f;
    CombinedMatrix.m[15] = 1.0f;
    ScriptVM machine(nullptr);
    machine.currentFort = &fort;
    machine.variables[0] = 16.0f;  // the grid's centre cell
    machine.variables[1] = 16.0f;
    PointAtScreenElement(&machine, 41);
    EXPECT_EQ(Pointer(), std::make_pair(638, 335));
}

TEST_F(ScreenPointerTest, TreeLinesOfTheViewsTree) {
    MenuTreeItem forts{MenuTreeRootTag{}};
    auto* second = new MenuTreeItem(&forts, nullptr);
    auto* first = new MenuTreeItem(&forts, nullptr);  // linked in front
    for (MenuTreeItem* item : {first, second}) item->flags = kTreeEnabled | kTreeShown;
    MenuTreeRoots[kFortsRoot] = &forts;
    PlayerView view;
    CurrentPlayerView = &view;
    ScriptVM machine(nullptr);
    // Line 2 of the in-game tree: below line 1.
    machine.variables[0] = 1.0f;
    PointAtScreenElement(&machine, 1);
    const auto line1 = Pointer();
    EXPECT_NE(line1, std::make_pair(-5, -5));
    machine.variables[0] = 2.0f;
    PointAtScreenElement(&machine, 1);
    EXPECT_GT(Pointer().second, line1.second);
    // No such line: the pointer stays.
    Place(-5, -5);
    machine.variables[0] = 9.0f;
    PointAtScreenElement(&machine, 1);
    EXPECT_EQ(Pointer(), std::make_pair(-5, -5));
    // In the build view the full-screen tree is searched (none here).
    view.viewMode = 1;
    machine.variables[0] = 1.0f;
    PointAtScreenElement(&machine, 1);
    EXPECT_EQ(Pointer(), std::make_pair(-5, -5));
    MenuTreeRoots[kFortsRoot] = nullptr;
    CurrentPlayerView = nullptr;
}

TEST(UnitCapTest, EachUnitIsCappedByItsTypesPair) {
    FortList active, free;
    Fort fort(&active, &free);
    UnitType type{};
    type.pair448[0] = 4.0f;
    type.pair448[1] = 2.5f;
    FortUnit high, low, typeless;
    high.type = &type;
    high.cappedValue = 30.0f;
    low.type = &type;
    low.cappedValue = 3.0f;
    typeless.cappedValue = 30.0f;
    for (FortUnit* u : {&high, &low, &typeless}) fort.units->Append(u);
    CapUnitValuesByType(&fort);
    EXPECT_EQ(high.cappedValue, 10.0f);
    EXPECT_EQ(low.cappedValue, 3.0f);
    EXPECT_EQ(typeless.cappedValue, 30.0f);
    fort.units->count = 0;
}

}  // namespace
}  // namespace velmora
