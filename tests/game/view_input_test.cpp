#include "gameui/view_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "call_recorder.h"
#include "fort/fort_flags.h"
#include "fort/hex_neighbours.h"
#include "fort/placement_preview.h"
#include "game/cursor_target.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/projection.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/unit_selection.h"
#include "game/view_input_keys.h"
#include "frontend/builder_screen_mode.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "platform/base/clock.h"
#include "platform/input/mouse.h"
#include "player_view_fixture.h"
#include "render/math/view_matrices.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

using test::PlayerViewFixture;

// A followed fortress at the origin, flying at the cursor plane's height,
// seen by a snapped view; a second fortress of another owner at the same
// place owns the cells right of the core.
class ViewInputTest : public PlayerViewFixture {
protected:
    void SetUp() override {
        PlayerViewFixture::SetUp();
        own_ = AddFort();
        other_ = AddFort();
        own_->ownId = 0;
        other_->ownId = 1;
        for (Fort* f : {own_, other_}) f->height = 50.0f;
        own_->effectiveFlags |= kFortViewInput;
        view_ = std::make_unique<PlayerView>();
        CurrentPlayerView = view_.get();
        view_->Attach(own_, true);
        view_->Snap();
        TheViewInput = ViewInputState{};
        FlushMouseInput();
    }
    void TearDown() override {
        FlushMouseInput();
        TheViewInput = ViewInputState{};
        view_.reset();
        PlayerViewFixture::TearDown();
    }
    // A unit standing on a cell of a fortress, controlled by `owner`.
    FortUnit* AddUnit(Fort* on, int cx, int cy, Fort* owner = nullptr) {
        // The fortress's unit array owns its units.
        auto* u = new FortUnit;
        units_.push_back(u);
        u->fort = on;
        u->owner = owner ? owner : on;
        HexCellToWorld(HexCellPos{cx, cy}, u->cellPosition);
        ComposeUnitMatrices(u);
        on->hexGrid[cx * 32 + cy] |= kHexPresent;
        on->occupancy[cx * 32 + cy] = u;
        on->units->Append(u);
        return u;
    }
    // The screen point over a cell of the followed fortress (at its height),
    // as the cursor's picking measures it; `drawn` through the view's
    // inclusive rectangle, as the drawing and the rectangle selection
    // project the units (half a pixel further right and down).
    static void ScreenOver(const Fort& f, int cx, int cy, int32_t out[2], float dx = 0.0f, bool drawn = false) {
        float p[3];
        HexCellToWorld(HexCellPos{cx, cy}, p);
        p[0] += dx;
        f.LocalToWorld(p);
        int32_t s[3];
        const View3DRect& r = TheView3DRect;
        const int32_t edge = drawn ? 1 : 0;
        ProjectToScreen(CombinedMatrix, p, s,
                        ScreenViewport{r.left, r.top, r.right - r.left + edge, r.bottom - r.top + edge});
        out[0] = s[0], out[1] = s[1];
    }
    static void Event(uint8_t code, const int32_t at[2]) {
        MouseEvent e;
        e.code = code;
        e.x = int16_t(at[0]);
        e.y = int16_t(at[1]);
        HandleViewMouseEvent(e);
    }
    // Classifies the point and acts on a left press there.
    int32_t ClassifyAndPress(const int32_t at[2]) {
        TheViewInput.code = ClassifyCursorTarget(at[0], at[1]);
        Event(kViewLeftPress, at);
        return TheViewInput.code;
    }

    Fort* own_ = nullptr;
    Fort* other_ = nullptr;
    std::unique_ptr<PlayerView> view_;
    std::vector<FortUnit*> units_;
};

TEST_F(ViewInputTest, NormalModeCodesAndLeftPresses) {
    FortUnit* mine = AddUnit(own_, 16, 16);
    FortUnit* command = AddUnit(own_, 15, 16);
    own_->commandUnit = command;
    FortUnit* lent = AddUnit(own_, 17, 16, other_);  // controlled by another fortress
    Fort* friendFort = other_;
    FortUnit* foreign = AddUnit(friendFort, 18, 16);
    struct Case {
        const char* name;
        int cx, cy;
        uint8_t shift, control, alt, sameOwner;
        int32_t code;
        FortUnit* unit;     // the unit looked at after the press
        uint32_t selection; // its selection word after the press
        uint32_t model;     // its model flags after the press
    } cases[] = {
        {"own unit", 16, 16, 0, 0, 0, 0, kContextOwnUnit, mine, kUnitSelected, kModelSelected},
        {"command unit: model flag only", 15, 16, 0, 0, 0, 0, kContextOwnUnit, command, 0, kModelSelected},
        {"unit another fortress controls", 17, 16, 0, 0, 0, 0, kContextOwnUnitForeignControl, lent, kUnitSelected,
         kModelSelected},
        {"other owner without modifier: the ground", 18, 16, 0, 0, 0, 0, kContextGroundFlight, foreign, 0, 0},
        {"other owner with Shift: no select", 18, 16, 1, 0, 0, 0, kContextOtherOwnerUnit, foreign, 0, 0},
        {"other owner with Control: selects", 18, 16, 0, 1, 0, 0, kContextOtherOwnerUnit, foreign, kUnitSelected,
         kModelSelected},
        {"same owner with Alt", 18, 16, 0, 0, 1, 1, kContextSameOwnerUnit, foreign, 0, 0},
        {"same owner, nothing held: the ground", 18, 16, 0, 0, 0, 1, kContextGroundFlight, foreign, 0, 0},
    };
    for (const Case& c : cases) {
        for (auto& u : units_) u->selection = 0, u->modelFlags = 0;
        TheViewInput.dragState = kDragNone;
        TheViewInput.shift = c.shift, TheViewInput.control = c.control, TheViewInput.alt = c.alt;
        other_->ownId = c.sameOwner ? own_->ownId : 1;
        int32_t at[2];
        ScreenOver(*own_, c.cx, c.cy, at);
        EXPECT_EQ(ClassifyAndPress(at), c.code) << c.name;
        EXPECT_EQ(c.unit->selection, c.selection) << c.name;
        EXPECT_EQ(c.unit->modelFlags, c.model) << c.name;
    }
}

TEST_F(ViewInputTest, GroundCommandAndInterfaceCodes) {
    int32_t ground[2];
    ScreenOver(*own_, 10, 10, ground);
    struct Case {
        const char* name;
        uint32_t targetLevel;
        int32_t secondCount;  // units with both status words
        int32_t pending;
        Fort* target;
        uint8_t shift;
        int32_t code;
    } cases[] = {
        {"ground, flight plane", 0, 0, 0, nullptr, 0, kContextGroundFlight},
        {"ground, flight plane, armed", 0, 1, 0, nullptr, 0, kContextGroundFlightArmed},
        {"command on the own fortress", 0, 0, 1, own_, 0, kContextCommandOwnFort},
        {"command on another without modifier: the ground", 0, 0, 1, other_, 0, kContextGroundFlight},
        {"command on another owner with Shift", 0, 0, 1, other_, 1, kContextCommandOtherOwner},
    };
    for (const Case& c : cases) {
        view_->targetLevel = c.targetLevel;
        own_->cursorUnitCounts[1] = c.secondCount;
        own_->fortCommandPending = c.pending;
        own_->fortCommandTarget = c.target;
        TheViewInput.shift = c.shift;
        EXPECT_EQ(ClassifyCursorTarget(ground[0], ground[1]), c.code) << c.name;
    }
    // A press on the ground holds bit 30 until the left release.
    own_->fortCommandPending = 0;
    own_->cursorUnitCounts[1] = 0;
    ClassifyAndPress(ground);
    EXPECT_TRUE(own_->requestedFlags & kFortGroundButton);
    Event(kViewLeftRelease, ground);
    EXPECT_FALSE(own_->requestedFlags & kFortGroundButton);
    // Outside the 3D view rectangle: the interface.
    EXPECT_EQ(ClassifyCursorTarget(TheView3DRect.right + 1, 100), kContextInterface);
}

TEST_F(ViewInputTest, BuildModeCodesAndTheirPresses) {
    FortUnit* unit = AddUnit(own_, 16, 16);
    FortUnit* command = AddUnit(own_, 15, 16);
    own_->commandUnit = command;
    own_->hexGrid[14 * 32 + 16] |= kHexPresent | 0x80000;  // fortified
    int32_t onUnit[2], onCommand[2], onFortified[2], free[2], outside[2];
    ScreenOver(*own_, 16, 16, onUnit);
    ScreenOver(*own_, 15, 16, onCommand);
    ScreenOver(*own_, 14, 16, onFortified);
    ScreenOver(*own_, 12, 16, free);
    ScreenOver(*own_, 16, 16, outside, 60.0f);  // beyond the grid's right edge
    ASSERT_LT(outside[0], TheView3DRect.right);
    struct Case {
        const char* name;
        uint32_t mode;
        const int32_t* at;
        int32_t code;
        uint32_t builderCommand;  // after a left press (0: none)
        int refusals;             // refusal sounds of the press
    } cases[] = {
        {"scrap a unit", 4, onUnit, kContextScrapValid, 5, 0},
        {"not the command unit", 4, onCommand, kContextScrapRefused, 0, 1},
        {"scrap a fortified hex", 4, onFortified, kContextScrapValid, 5, 0},
        {"nothing to scrap", 4, free, kContextScrapRefused, 0, 1},
        {"scrap off the grid", 4, outside, kContextScrapRefused, 0, 1},
        {"hex build off the grid", 1, outside, kContextHexRefused, 0, 1},
        {"hex removal off the grid", 2, outside, kContextHexRemoveRefused, 0, 1},
        {"unit placement off the grid", 3, outside, kContextUnitPlaceInvalid, 0, 1},
    };
    for (const Case& c : cases) {
        view_->viewMode = c.mode;
        own_->builderCommand = 0;
        sound_.keys.clear();
        EXPECT_EQ(ClassifyAndPress(c.at), c.code) << c.name;
        EXPECT_EQ(own_->builderCommand, c.builderCommand) << c.name;
        int refusals = 0;
        for (int k : sound_.keys) refusals += k == 12;
        EXPECT_EQ(refusals, c.refusals) << c.name;
    }
    EXPECT_EQ(unit->selection, 0u);
    // A right press on a placement code steps the facing; Shift reverses it.
    view_->viewMode = 3;
    view_->currentCategory = 0;
    view_->selectedTypes[0] = 5;  // facing class 0: every facing
    view_->facing = 2;
    TheViewInput.code = ClassifyCursorTarget(outside[0], outside[1]);
    Event(kViewRightPress, outside);
    EXPECT_EQ(view_->facing, 3u);
    TheViewInput.shift = 1;
    Event(kViewRightPress, outside);
    Event(kViewRightPress, outside);
    EXPECT_EQ(view_->facing, 1u);
}

TEST_F(ViewInputTest, HexModesFollowThePlacementRules) {
    // A hull of seven hexes round the core, full but one damaged; hexes are
    // free (the data file prices nothing) and the fortress may build.
    own_->effectiveFlags |= kFortMayBuildHexes;
    TheFortTuning().At(0x68) = 100.0f;  // normal hex hit points
    const HexPos hull[] = {{16, 16}, {15, 16}, {17, 16}, {15, 15}, {16, 15}, {15, 17}, {16, 17}};
    for (HexPos p : hull) own_->hexGrid[p.Index()] = kHexPresent | 100u;
    own_->hexGrid[HexPos{17, 16}.Index()] = kHexPresent | 40u;  // damaged
    RebuildNeighbourMasks(own_);
    struct Case {
        const char* name;
        uint32_t mode;
        int cx, cy;
        int32_t code;
        uint32_t command;  // builder command of a left press
    } cases[] = {
        {"build next to the hull", 1, 18, 16, kContextHexBuild, 2},
        {"heal a damaged hex", 1, 17, 16, kContextHexHeal, 2},
        {"a full hex needs no healing", 1, 15, 16, kContextHexHealRefused, 0},
        {"the core", 1, 16, 16, kContextHexRefused, 0},
        {"remove an edge hex", 2, 17, 16, kContextHexRemove, 4},
        {"nothing to remove", 2, 19, 16, kContextHexRemoveRefused, 0},
    };
    for (const Case& c : cases) {
        view_->viewMode = c.mode;
        own_->builderCommand = 0;
        own_->builderCooldown = 0;
        int32_t at[2];
        ScreenOver(*own_, c.cx, c.cy, at);
        EXPECT_EQ(ClassifyAndPress(at), c.code) << c.name;
        EXPECT_EQ(own_->builderCommand, c.command) << c.name;
        if (c.command) {
            EXPECT_EQ(own_->builderTarget, (HexPos{uint32_t(c.cx), uint32_t(c.cy)})) << c.name;
        }
    }
    // The fortify option asks for a fortified hex.
    view_->viewMode = 1;
    view_->fortify = 1;
    own_->builderCommand = 0;
    int32_t at[2];
    ScreenOver(*own_, 18, 16, at);
    ClassifyAndPress(at);
    EXPECT_EQ(own_->builderCommand, 3u);
}

TEST_F(ViewInputTest, UnitPlacementValidAndNot) {
    BuildFootprintTables();
    own_->effectiveFlags |= kFortMayBuildHexes | 0x800;  // takes hexes and units
    UnitTypeAt(5)->bodyFootprint = 3;                    // the anchor hex alone
    TheFortTuning().At(0x68) = 100.0f;
    const HexPos hull[] = {{16, 16}, {15, 16}, {17, 16}, {15, 15}, {16, 15}, {15, 17}, {16, 17}};
    for (HexPos p : hull) own_->hexGrid[p.Index()] = kHexPresent | 100u;
    RebuildNeighbourMasks(own_);
    FortUnit* taken = AddUnit(own_, 15, 16);
    (void)taken;
    AddUnit(own_, 16, 16);  // west of the free hex: the link preview finds it
    view_->viewMode = 3;
    view_->currentCategory = 0;
    view_->selectedTypes[0] = 5;
    view_->facing = 0;
    int32_t free[2], occupied[2];
    ScreenOver(*own_, 17, 16, free);
    ScreenOver(*own_, 15, 16, occupied);
    sound_.keys.clear();
    EXPECT_EQ(ClassifyAndPress(occupied), kContextUnitPlaceInvalid);
    EXPECT_EQ(own_->placementState, 0);
    EXPECT_EQ(sound_.keys, std::vector<int>{12});
    TheViewInput.code = ClassifyCursorTarget(free[0], free[1]);
    ASSERT_EQ(TheViewInput.code, kContextUnitPlaceValid);
    TheUnitLinkPreview = UnitLinkPreview{};
    SetCursorForContext(TheViewInput.code);
    EXPECT_EQ(TheViewInput.previewFlag, 1);
    EXPECT_EQ(TheUnitLinkPreview.unitCount, 1);
    // The type may face only facing 3: the placement turns it there from
    // the facing the view kept.
    UnitTypeAt(5)->facingClass = 2;
    Event(kViewLeftPress, free);
    EXPECT_EQ(own_->placementState, 2);  // pending
    EXPECT_EQ(own_->placementPos, (HexPos{17, 16}));
    EXPECT_EQ(own_->placementFacing, 3);
    // Any other code in this mode drops the preview.
    SetCursorForContext(kContextUnitPlaceInvalid);
    EXPECT_EQ(TheViewInput.previewFlag, 0);
}

// A unit type is built only by a fortress whose tech level exceeds the
// type's: at or below it the cell shows the refusal and a click plays the
// refusal sound and orders nothing; above it the same click places.
TEST_F(ViewInputTest, AUnitTypeNotBelowTheFortsTechLevelIsRefused) {
    BuildFootprintTables();
    own_->effectiveFlags |= kFortMayBuildHexes | 0x800;
    UnitTypeAt(5)->bodyFootprint = 3;
    const float keptTech = UnitTypeAt(5)->techLevel;
    UnitTypeAt(5)->techLevel = 2.0f;
    TheFortTuning().At(0x68) = 100.0f;
    const HexPos hull[] = {{16, 16}, {15, 16}, {17, 16}, {15, 15}, {16, 15}, {15, 17}, {16, 17}};
    for (HexPos p : hull) own_->hexGrid[p.Index()] = kHexPresent | 100u;
    RebuildNeighbourMasks(own_);
    AddUnit(own_, 16, 16);
    view_->viewMode = 3;
    view_->currentCategory = 0;
    view_->selectedTypes[0] = 5;
    view_->facing = 0;
    int32_t free[2];
    ScreenOver(*own_, 17, 16, free);
    for (const float level : {1.0f, 2.0f}) {
        SCOPED_TRACE(::testing::Message() << "tech level " << level);
        own_->techLevel = level;
        sound_.keys.clear();
        EXPECT_EQ(ClassifyAndPress(free), kContextUnitPlaceInvalid);
        EXPECT_EQ(own_->placementState, 0);
        EXPECT_EQ(sound_.keys, std::vector<int>{12});
    }
    own_->techLevel = 3.0f;
    EXPECT_EQ(ClassifyAndPress(free), kContextUnitPlaceValid);
    EXPECT_EQ(own_->placementState, 2);  // pending
    EXPECT_EQ(own_->placementPos, (HexPos{17, 16}));
    UnitTypeAt(5)->techLevel = keptTech;
}

// A command type is never placed by the player, however the data mark it
// and whatever the tech level: the cell shows the refusal, the click plays
// the refusal sound and orders nothing (placed, it would take over from
// the fortress's command unit). An ordinary type on the same cell places.
TEST_F(ViewInputTest, ACommandTypeIsRefusedWhereverItWouldBePlaced) {
    BuildFootprintTables();
    own_->effectiveFlags |= kFortMayBuildHexes | 0x800;
    TheFortTuning().At(0x68) = 100.0f;
    const HexPos hull[] = {{16, 16}, {15, 16}, {17, 16}, {15, 15}, {16, 15}, {15, 17}, {16, 17}};
    for (HexPos p : hull) own_->hexGrid[p.Index()] = kHexPresent | 100u;
    RebuildNeighbourMasks(own_);
    AddUnit(own_, 16, 16);
    constexpr int kCommand = 10, kOrdinary = 5;
    UnitType kept[2] = {*UnitTypeAt(kCommand), *UnitTypeAt(kOrdinary)};
    for (int row : {kCommand, kOrdinary}) {
        UnitType& t = *UnitTypeAt(row);
        t.bodyFootprint = 3;
        t.buildable = 1;
        t.category = 1;
        t.techLevel = 0.0f;
    }
    UnitTypeAt(kCommand)->unitClass = int16_t(kCommand);
    view_->viewMode = 3;
    view_->currentCategory = 1;
    view_->facing = 0;
    int32_t free[2];
    ScreenOver(*own_, 17, 16, free);
    for (const float level : {1.0f, 8.0f}) {
        SCOPED_TRACE(::testing::Message() << "tech level " << level);
        own_->techLevel = level;
        view_->selectedTypes[1] = kCommand;
        sound_.keys.clear();
        EXPECT_EQ(ClassifyAndPress(free), kContextUnitPlaceInvalid);
        EXPECT_EQ(own_->placementState, 0);
        EXPECT_EQ(sound_.keys, std::vector<int>{12});
    }
    view_->selectedTypes[1] = kOrdinary;
    EXPECT_EQ(ClassifyAndPress(free), kContextUnitPlaceValid);
    EXPECT_EQ(own_->placementState, 2);  // pending
    *UnitTypeAt(kCommand) = kept[0];
    *UnitTypeAt(kOrdinary) = kept[1];
}

TEST_F(ViewInputTest, EightPixelsStayAClickNineMakeARectangle) {
    FortUnit* clicked = AddUnit(own_, 16, 16);
    FortUnit* near = AddUnit(own_, 16, 17);
    FortUnit* command = AddUnit(own_, 15, 17);
    own_->commandUnit = command;
    FortUnit* lent = AddUnit(own_, 17, 17, other_);
    int32_t at[2], corner[2], nearPoint[2];
    ScreenOver(*own_, 16, 16, at);
    // The far corner 3 pixels past the near unit's drawn point, away from
    // the press (the snapped view shows a hex a few pixels wide).
    ScreenOver(*own_, 16, 17, nearPoint, 0.0f, true);
    for (int k = 0; k < 2; ++k) corner[k] = nearPoint[k] + (nearPoint[k] >= at[k] ? 3 : -3);
    // A press on a unit arms the drag; 8 pixels away it is still a click and
    // the release selects nothing more.
    EXPECT_EQ(ClassifyAndPress(at), kContextOwnUnit);
    EXPECT_EQ(TheViewInput.dragState, kDragPending);
    const int32_t eight[2] = {at[0] + 8, at[1] - 8};
    TheViewInput.code = ClassifyCursorTarget(eight[0], eight[1]);
    EXPECT_EQ(TheViewInput.code, kContextClickPending);
    Event(kViewLeftRelease, eight);
    EXPECT_EQ(TheViewInput.dragState, kDragNone);
    EXPECT_EQ(near->selection, 0u);
    // Nine pixels make a rectangle; while dragging, units inside are
    // hovered, and the release selects them.
    clicked->selection = 0;
    ClassifyAndPress(at);
    const int32_t nine[2] = {at[0] + 9, at[1]};
    EXPECT_EQ(ClassifyCursorTarget(nine[0], nine[1]), kContextDragging);
    EXPECT_EQ(TheViewInput.dragState, kDragRectangle);
    GameMousePos.x = corner[0], GameMousePos.y = corner[1];
    TheViewInput.code = ClassifyCursorTarget(corner[0], corner[1]);
    ASSERT_EQ(TheViewInput.code, kContextDragging);
    SetCursorForContext(TheViewInput.code);
    EXPECT_EQ(near->selection, kUnitHovered);
    EXPECT_EQ(near->modelFlags, kModelHovered);
    Event(kViewLeftRelease, corner);
    EXPECT_EQ(TheViewInput.dragState, kDragNone);
    EXPECT_TRUE(near->selection & kUnitSelected);
    EXPECT_TRUE(near->modelFlags & kModelSelected);
    // Never the command unit, nor a unit another fortress controls.
    EXPECT_EQ(command->selection, 0u);
    EXPECT_EQ(lent->selection, 0u);
    GameMousePos.x = 0, GameMousePos.y = 0;
}

// A click on a unit plays its own type's sound (the command unit's too).
TEST_F(ViewInputTest, AClickedUnitPlaysItsTypesSound) {
    UnitType gun{}, command{};
    gun.selectSound = 41;
    command.selectSound = 57;
    FortUnit* a = AddUnit(own_, 16, 16);
    a->type = &gun;
    FortUnit* c = AddUnit(own_, 14, 16);
    c->type = &command;
    own_->commandUnit = c;
    AddUnit(own_, 18, 16);  // a unit without a type plays nothing
    const struct {
        int cx;
        std::vector<int> sounds;
    } cases[] = {{16, {41}}, {14, {57}}, {18, {}}};
    for (const auto& k : cases) {
        sound_.placed.clear();
        TheViewInput.dragState = kDragNone;
        int32_t at[2];
        ScreenOver(*own_, k.cx, 16, at);
        EXPECT_EQ(ClassifyAndPress(at), kContextOwnUnit) << k.cx;
        EXPECT_EQ(sound_.placed, k.sounds) << k.cx;
    }
}

TEST_F(ViewInputTest, ShiftClickDeselectsAndAPlainClickKeepsTheSelection) {
    FortUnit* unit = AddUnit(own_, 16, 16);
    int32_t at[2];
    ScreenOver(*own_, 16, 16, at);
    unit->selection = kUnitSelected | 0x10;  // in group 2
    unit->modelFlags = kModelSelected | kModelHovered;
    TheViewInput.shift = 0;
    ClassifyAndPress(at);
    EXPECT_EQ(unit->selection, kUnitSelected | 0x10u);
    TheViewInput.dragState = kDragNone;
    TheViewInput.shift = 1;
    ClassifyAndPress(at);
    EXPECT_EQ(unit->selection, 0x10u);  // the group bit stays
    EXPECT_EQ(unit->modelFlags, 0u);
}

TEST_F(ViewInputTest, ScriptedInputDropsRealClicksAndTakesTheScriptsKeys) {
    FortUnit* unit = AddUnit(own_, 16, 16);
    int32_t at[2];
    ScreenOver(*own_, 16, 16, at);
    GameMousePos.x = at[0], GameMousePos.y = at[1];
    HandleViewInput();  // classifies the point: the next events act on it
    ASSERT_EQ(TheViewInput.code, kContextOwnUnit);
    // Scripted input on: a real click is dropped.
    ProcessMouseMessage(kWmLeftButtonDown, at[0], at[1]);
    ProcessMouseMessage(kWmLeftButtonUp, at[0], at[1]);
    HandleViewInput();
    EXPECT_EQ(unit->selection, 0u);
    MouseEvent left;
    EXPECT_EQ(PopMouseEvent(&left, 0x77), 0);
    // The script's left button is a click.
    Press({1});
    HandleViewInput();
    EXPECT_EQ(unit->selection, kUnitSelected);
    // Scripted input off: real clicks reach the view.
    ClearKeys();
    ScriptedInput.enabled = 0;
    unit->selection = 0;
    TheViewInput.dragState = kDragNone;
    HandleViewInput();  // the point is the unit again
    ProcessMouseMessage(kWmLeftButtonDown, at[0], at[1]);
    HandleViewInput();
    EXPECT_EQ(unit->selection, kUnitSelected);
    GameMousePos.x = 0, GameMousePos.y = 0;
}

TEST_F(ViewInputTest, WithoutAFollowedFortressClicksAreDiscardedEveryFrame) {
    ScriptedInput.enabled = 0;
    view_->followed = nullptr;
    ProcessMouseMessage(kWmLeftButtonDown, 100, 100);
    ProcessMouseMessage(kWmRightButtonDown, 100, 100);
    HandleViewInput();
    MouseEvent e;
    EXPECT_EQ(PopMouseEvent(&e, 0x77), 0);
    // A fortress without the view-input flag: the same, and off the ground.
    view_->followed = own_;
    own_->effectiveFlags &= ~uint32_t(kFortViewInput);
    own_->cursorOnGround = 1;
    ProcessMouseMessage(kWmLeftButtonDown, 100, 100);
    HandleViewInput();
    EXPECT_EQ(PopMouseEvent(&e, 0x77), 0);
    EXPECT_EQ(own_->cursorOnGround, 0);
}

TEST_F(ViewInputTest, SelectionMarkersAndBlinkCounters) {
    FortUnit* a = AddUnit(own_, 16, 16);
    FortUnit* b = AddUnit(own_, 16, 17);
    FortUnit* c = AddUnit(own_, 16, 18);
    PtrArray* group = PtrArray::Create(4);
    group->Append(a);
    group->Append(b);
    a->energyGroup = group;
    a->blinkCounter = 2;
    a->markerWord = b->markerWord = c->markerWord = 7;
    UpdateSelectionMarkers();
    EXPECT_EQ(a->markerWord, 0u);
    EXPECT_EQ(c->markerWord, 0u);
    EXPECT_EQ(a->blinkCounter, 1);  // the counter falls
    // At 2 it spreads to its group (5); b comes later in the same walk and
    // already counts down.
    EXPECT_EQ(b->blinkCounter, 4);
    EXPECT_EQ(c->blinkCounter, 0);
    UpdateSelectionMarkers();
    EXPECT_EQ(a->blinkCounter, -1);  // reaching 0 it ends at -1
    a->energyGroup = nullptr;
    PtrArray::Destroy(group);
}

// A command button of the interface: a square it answers for, and the
// events it receives.
class TestButton : public MenuTreeItem {
public:
    TestButton(MenuTreeItem* parent, int32_t left) : MenuTreeItem(parent, nullptr), left_(left) {}
    int32_t HitTest(int32_t, int32_t, int32_t px, int32_t py, MenuTreeHit* hit) override {
        if (px < left_ || px >= left_ + 10 || py < 10 || py >= 20) return 0;
        hit->item = this;
        hit->part = 1;
        return 1;
    }
    void OnInput(int32_t part, const uint8_t* event) override {
        lastPart = part;
        const TreeEvent e = ReadTreeEvent(event);
        lastCode = e.code;
        lastX = e.x;
        lastY = e.y;
        shiftSeen = SampledViewKeys.shift;
    }
    int32_t lastPart = -1, lastCode = 0, lastX = 0, lastY = 0;
    uint8_t shiftSeen = 0;

private:
    int32_t left_;
};

TEST_F(ViewInputTest, AButtonTakesItsEventsAndShowsItsTooltipAfterASecond) {
    ManualClock clock(10000);
    SetClock(&clock);
    TheGameClock.Reset();
    MenuTreeItem root{MenuTreeRootTag{}};
    auto* first = new TestButton(&root, 10);
    auto* second = new TestButton(&root, 30);
    MenuTreeRoots[kCommandButtonRoot] = &root;
    ScriptedInput.enabled = 0;
    GameMousePos.x = 12, GameMousePos.y = 12;
    HandleViewInput();
    EXPECT_EQ(TheViewInput.code, kContextTreeItem);
    EXPECT_EQ(TheViewInput.hoveredItem, first);
    clock.Advance(1000);  // a full second is not more than one
    HandleViewInput();
    EXPECT_EQ(TheViewInput.tooltipShown, 0);
    // The interface's state, as the HUD reads it: the item under the
    // pointer is the current one, its tooltip not yet open.
    RefreshMenuTreeViewState();
    EXPECT_EQ(CurrentTreeHit.item, first);
    EXPECT_EQ(TheMenuTreeViews.currentItem, 1);
    EXPECT_EQ(TheMenuTreeViews.tooltipOpen, 0);
    clock.Advance(1);
    GameMousePos.x = 14;
    HandleViewInput();
    EXPECT_EQ(TheViewInput.tooltipShown, 1);
    EXPECT_EQ(TheViewInput.tooltipPoint[0], 14);
    RefreshMenuTreeViewState();
    EXPECT_EQ(TheMenuTreeViews.tooltipOpen, 1) << "shown after a second at rest";
    EXPECT_EQ(SampledViewKeys.anchorX, 14) << "the box is placed at the pointer";
    EXPECT_EQ(SampledViewKeys.anchorY, 12);
    // Another item restarts the timing; its press reaches it.
    GameMousePos.x = 33;
    HandleViewInput();
    EXPECT_EQ(TheViewInput.hoveredItem, second);
    EXPECT_EQ(TheViewInput.tooltipShown, 0);
    RefreshMenuTreeViewState();
    EXPECT_EQ(CurrentTreeHit.item, second);
    EXPECT_EQ(TheMenuTreeViews.tooltipOpen, 0);
    ProcessMouseMessage(kWmLeftButtonDown, 33, 12);
    HandleViewInput();
    EXPECT_EQ(second->lastCode, kViewLeftPress);
    EXPECT_EQ(second->lastPart, 1);
    EXPECT_EQ(second->lastX, 33);
    EXPECT_EQ(second->lastY, 12);
    EXPECT_EQ(first->lastCode, 0);
    MenuTreeRoots[kCommandButtonRoot] = nullptr;
    delete first;
    delete second;
    GameMousePos.x = 0, GameMousePos.y = 0;
    SetClock(nullptr);
}

// The selection tree's scroll bar through the view input, as the window
// system's clicks reach it: a press on the down arrow scrolls at once, the
// held arrow repeats every frame after 500 ms (not while the pointer is off
// it), and the release reaches the bar.
TEST_F(ViewInputTest, TheTreesScrollBarAnswersClicksAndHeldArrows) {
    ManualClock clock(10000);
    SetClock(&clock);
    TheGameClock.Reset();
    ScriptedInput.enabled = 0;
    struct MenuTree tree;
    tree.Init(628, 141, 337, 8);  // the 640 layout's first view
    tree.contentHeight = 1000;
    tree.Relayout();
    FirstTreeView = &tree;
    auto frameAt = [](int32_t x, int32_t y) {
        GameMousePos.x = x, GameMousePos.y = y;
        HandleViewInput();
    };
    const int32_t downArrow[2] = {630, 141 + 337 - 4};
    frameAt(downArrow[0], downArrow[1]);
    ASSERT_EQ(TheViewInput.code, kContextTreeScrollBar);
    ProcessMouseMessage(kWmLeftButtonDown, downArrow[0], downArrow[1]);
    frameAt(downArrow[0], downArrow[1]);
    EXPECT_EQ(tree.pressedPart, kScrollDown);
    EXPECT_EQ(tree.scroll, 12) << "the press steps at once";
    clock.Advance(500);
    frameAt(downArrow[0], downArrow[1]);
    EXPECT_EQ(tree.scroll, 12) << "no repeat at 500 ms";
    clock.Advance(1);
    frameAt(downArrow[0], downArrow[1]);
    EXPECT_EQ(tree.scroll, 24) << "the held arrow repeats";
    clock.Advance(101);
    frameAt(300, 200);  // off the bar: the bar keeps the pointer, no repeat
    EXPECT_EQ(TheViewInput.code, kContextTreeScrollBar);
    EXPECT_EQ(tree.scroll, 24);
    ProcessMouseMessage(kWmLeftButtonUp, 300, 200);
    frameAt(300, 200);
    EXPECT_EQ(tree.pressedPart, kScrollNone) << "the release reaches the bar";

    FirstTreeView = nullptr;
    GameMousePos.x = 0, GameMousePos.y = 0;
    SetClock(nullptr);
}

// The thumb dragged through the view input: the press on the thumb takes
// the bar, every frame after it the view follows the pointer's height by
// the content per track pixel (also with the pointer off the bar, over the
// 3D view), and the release there ends the drag where the pointer is.
TEST_F(ViewInputTest, TheTreesThumbIsDraggedByThePointer) {
    ManualClock clock(10000);
    SetClock(&clock);
    TheGameClock.Reset();
    ScriptedInput.enabled = 0;
    struct MenuTree tree;
    tree.Init(628, 141, 337, 8);  // the 640 layout's first view
    tree.contentHeight = 1000;
    tree.Relayout();
    FirstTreeView = &tree;
    auto frameAt = [&clock](int32_t x, int32_t y) {
        clock.Advance(16);
        GameMousePos.x = x, GameMousePos.y = y;
        HandleViewInput();
    };
    const int32_t grip = tree.thumbTop + 10;
    ASSERT_EQ(tree.HitTestScrollBar(631, grip, 0), kScrollThumb);
    frameAt(631, grip);
    ProcessMouseMessage(kWmLeftButtonDown, 631, grip);
    frameAt(631, grip);
    EXPECT_EQ(tree.pressedPart, kScrollThumb);
    EXPECT_EQ(tree.scroll, 0) << "a press on the thumb does not step";
    // The track is the view's height less 24 pixels: 313 here.
    frameAt(631, grip + 31);
    EXPECT_EQ(tree.scroll, 31 * 1000 / 313);
    frameAt(300, grip + 60);
    EXPECT_EQ(TheViewInput.code, kContextTreeScrollBar) << "the held thumb keeps the pointer";
    EXPECT_EQ(tree.scroll, 60 * 1000 / 313);
    ProcessMouseMessage(kWmLeftButtonUp, 300, grip + 50);
    frameAt(300, grip + 50);
    EXPECT_EQ(tree.pressedPart, kScrollNone);
    EXPECT_EQ(tree.scroll, 50 * 1000 / 313) << "the release ends the drag at its point";
    frameAt(300, grip + 90);
    EXPECT_EQ(tree.scroll, 50 * 1000 / 313) << "released, the view stays";
    EXPECT_NE(TheViewInput.code, kContextTreeScrollBar);

    FirstTreeView = nullptr;
    GameMousePos.x = 0, GameMousePos.y = 0;
    SetClock(nullptr);
}

// While the pointer previews a unit's placement on a free cell, the view
// input tells the interface so and the place-unit button stands aside; on
// a cell where the unit cannot stand the button is offered again. The
// fortress flies away from the origin, turned.
TEST_F(ViewInputTest, ThePlacementPreviewSetsTheInterfacesPlacementFlag) {
    own_->x = 420.0f, own_->z = -260.0f, own_->heading = 0.7f;
    other_->x = -900.0f;
    view_->Attach(own_, true);
    view_->Snap();
    BuildFootprintTables();
    own_->effectiveFlags |= kFortMayBuildHexes | 0x800;  // takes hexes and units
    UnitTypeAt(5)->bodyFootprint = 3;                    // the anchor hex alone
    TheFortTuning().At(0x68) = 100.0f;
    const HexPos hull[] = {{16, 16}, {15, 16}, {17, 16}, {15, 15}, {16, 15}, {15, 17}, {16, 17}};
    for (HexPos p : hull) own_->hexGrid[p.Index()] = kHexPresent | 100u;
    RebuildNeighbourMasks(own_);
    AddUnit(own_, 15, 16);
    AddUnit(own_, 16, 16);
    view_->viewMode = 3;
    view_->currentCategory = 0;
    view_->selectedTypes[0] = 5;
    view_->facing = 0;
    ScriptedInput.enabled = 0;
    int32_t free[2], occupied[2];
    ScreenOver(*own_, 17, 16, free);
    ScreenOver(*own_, 15, 16, occupied);
    const struct {
        const char* what;
        const int32_t* at;
        int32_t code;
        uint8_t pending;
        uint32_t mask;
    } steps[] = {
        {"on the occupied cell", occupied, kContextUnitPlaceInvalid, 0, 1},
        {"on the free cell", free, kContextUnitPlaceValid, 1, 0},
        {"back on the occupied cell", occupied, kContextUnitPlaceInvalid, 0, 1},
    };
    for (const auto& s : steps) {
        GameMousePos.x = s.at[0], GameMousePos.y = s.at[1];
        HandleViewInput();
        ASSERT_EQ(TheViewInput.code, s.code) << s.what;
        EXPECT_EQ(SampledViewKeys.placementPending, s.pending) << s.what;
        ResetTreeSelection();
        UpdateCommandButtonMask();
        EXPECT_EQ(TreeSelection.commandMask, s.mask) << s.what;
    }
    view_->viewMode = 0;
    SampledViewKeys = ViewInputKeys{};
    GameMousePos.x = 0, GameMousePos.y = 0;
}

// Which tree item the pointer picks when the interface's roots overlap:
// the lower command button first (not over the bare full-screen view),
// the info and command buttons only in the framed view, whatever the
// command mode, the jewels only in command mode 0, and in the builder's
// tree screen its own info button alone.
TEST_F(ViewInputTest, ThePickingOrderOfTheTreesRootsByViewAndCommandMode) {
    ScriptedInput.enabled = 0;
    std::unique_ptr<MenuTreeItem> roots[kMenuTreeRootCount];
    for (auto& r : roots) r = std::make_unique<MenuTreeItem>(MenuTreeRootTag{});
    const int rooted[] = {kBuilderInfoRoot, kJewelRoot, kCommandButtonRoot, kLowerCommandRoot, kInfoButtonRoot};
    TestButton* button[kMenuTreeRootCount] = {};
    struct Case {
        const char* what;
        int32_t shown, command;
        uint8_t builder;
        std::vector<int> present;
        int expected;  // the root whose button is picked, -1 none
    };
    const Case cases[] = {
        {"the lower command button first", 0, 0, 0, {kLowerCommandRoot, kCommandButtonRoot, kInfoButtonRoot}, kLowerCommandRoot},
        {"the info buttons before the command buttons", 0, 0, 0, {kCommandButtonRoot, kInfoButtonRoot}, kInfoButtonRoot},
        {"the command buttons in build mode", 0, 1, 0, {kCommandButtonRoot, kJewelRoot}, kCommandButtonRoot},
        {"the jewels in command mode 0", 0, 0, 0, {kJewelRoot}, kJewelRoot},
        {"no jewels in remove mode", 0, 2, 0, {kJewelRoot}, -1},
        {"full screen: the lower command button", 1, 0, 0, {kLowerCommandRoot, kCommandButtonRoot}, kLowerCommandRoot},
        {"full screen: no other button", 1, 0, 0, {kCommandButtonRoot, kInfoButtonRoot, kJewelRoot}, -1},
        {"bare view: nothing", 2, 0, 0, {kLowerCommandRoot, kCommandButtonRoot}, -1},
        {"builder: its info button", 0, 0, 1, {kBuilderInfoRoot, kLowerCommandRoot, kCommandButtonRoot}, kBuilderInfoRoot},
        {"builder: not the game's buttons", 0, 0, 1, {kLowerCommandRoot, kCommandButtonRoot, kJewelRoot}, -1},
    };
    for (const Case& c : cases) {
        for (int r : rooted) {
            delete button[r];
            button[r] = nullptr;
            MenuTreeRoots[r] = nullptr;
        }
        for (int r : c.present) {
            button[r] = new TestButton(roots[r].get(), 10);
            MenuTreeRoots[r] = roots[r].get();
        }
        TheViewSizeState.currentMode = c.shown;
        view_->viewMode = uint32_t(c.command);
        BuilderFlag = c.builder;
        BuilderTestDrive = 0;
        GameMousePos.x = 12, GameMousePos.y = 12;
        HandleViewInput();
        if (c.expected < 0) {
            EXPECT_NE(TheViewInput.code, kContextTreeItem) << c.what;
            EXPECT_EQ(TheViewInput.hoveredItem, nullptr) << c.what;
        } else {
            EXPECT_EQ(TheViewInput.code, kContextTreeItem) << c.what;
            EXPECT_EQ(TheViewInput.hoveredItem, button[c.expected]) << c.what;
        }
    }
    for (int r : rooted) {
        delete button[r];
        MenuTreeRoots[r] = nullptr;
    }
    BuilderFlag = 0;
    TheViewSizeState.currentMode = 0;
    view_->viewMode = 0;
    GameMousePos.x = 0, GameMousePos.y = 0;
}

// A Shift held with the click is the item's to see when it takes the click:
// the keys are sampled before the frame's clicks are handed on.
TEST_F(ViewInputTest, AnItemSeesTheShiftHeldWithItsClick) {
    ScriptedInput.enabled = 0;
    MenuTreeItem root{MenuTreeRootTag{}};
    auto* button = new TestButton(&root, 10);
    MenuTreeRoots[kCommandButtonRoot] = &root;
    GameMousePos.x = 12, GameMousePos.y = 12;
    HandleViewInput();
    ASSERT_EQ(TheViewInput.hoveredItem, button);
    GameKeyState[16] = 1;
    ProcessMouseMessage(kWmLeftButtonDown, 12, 12);
    HandleViewInput();
    EXPECT_EQ(button->lastCode, kViewLeftPress);
    EXPECT_EQ(button->shiftSeen, 1);
    GameKeyState[16] = 0;
    MenuTreeRoots[kCommandButtonRoot] = nullptr;
    delete button;
    GameMousePos.x = 0, GameMousePos.y = 0;
}

}  // namespace
}  // namespace velmora
