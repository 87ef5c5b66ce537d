// The information panel's decision: which of its 16 modes applies, and
// which of its value groups changed (mask bits 10-14).
#include <cmath>

#include "fort/command_unit.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_geometry.h"
#include "fort/placement_preview.h"
#include "game/camera_requests.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/view_input.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panel_kit.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/info_panel.h"
#include "gameui/hud/unit_type_fields.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

namespace info {

// A null item passes through the cast as null, so an empty selection gives a null fort just as a
// row of another class does. FortItemMode depends on this and checks the result before reading any
// values.
Fort* FortOf(MenuTreeItem* item) {
    auto* fortItem = dynamic_cast<FortItem*>(item);
    return fortItem ? fortItem->fort : nullptr;
}

// The category is checked against 7 before it indexes selectedTypes. A non-null result also proves
// that CurrentPlayerView was set, which BuildUnitMode relies on when it reads the view again
// without a check of its own.
const UnitType* BuildSelection() {
    const PlayerView* view = CurrentPlayerView;
    if (!view || view->currentCategory >= 7) return nullptr;
    return UnitTypeAt(int(view->selectedTypes[view->currentCategory]));
}

// Counting starts at list position kUnitFieldPageStart and skips fields that do not apply to the
// type, so two types can need different numbers of pages.
int32_t PageFieldCount(const UnitType& type) { return CountUnitTypeFields(type, kUnitFieldPageStart); }

}  // namespace info

namespace {

// Scales a fort's speed for display: 0.5 becomes 15.
constexpr float kTicksPerSecond = 30.0f;

// Stores a value and sets its bit when it changed.
void Track(GameScreenGui& gui, int32_t& slot, int32_t value, uint32_t bit) {
    // An equal value leaves the mask alone, so a bit means a real change since the last stored
    // value. The infoValues slots are reused by the modes with different meanings, so a value left
    // by one mode can happen to equal the next mode's; the bit raised by SetMode marks such a
    // switch.
    if (slot == value) return;
    slot = value;
    gui.panelMask |= bit;
}

void SetMode(GameScreenGui& gui, int32_t mode) {
    if (gui.infoPanelMode == mode) return;
    gui.infoPanelMode = mode;
    gui.panelMask |= kMaskInfoMode;
}

// The player's own fort (mode 0 with multi-select, mode 5): the unit count
// with the build queue's count and its in-use flag packed beside it.
int32_t PackedUnitCount(const Fort& fort) {
    // Each count keeps its low 8 bits so the fields cannot spill into each other, while the in-use
    // flag in bit 16 tests the full queue count. With 37 units, 3 orders and the queue enabled the
    // result is 37 + 768 + 65536 = 66341. One comparison in Track then notices a change in any of
    // the three.
    const int32_t queued = fort.buildOrderCount & 0xFF;
    const int32_t inUse = fort.buildQueueEnabled && fort.buildOrderCount > 0 ? 1 : 0;
    return (FortUnitCount(&fort) & 0xFF) | (queued << 8) | (inUse << 16);
}

// Counts down from 10 in whole seconds since alarmTimes[0]. At 3400 ms elapsed the division gives
// 3 and the result is 7; at 12000 ms it would be -2 and is held at 0. The alarm time is read as
// unsigned and widened to 64 bits before the subtraction, so large clock values do not turn
// negative.
int32_t SelfDestructValue(const Fort& fort) {
    if (!(fort.kindFlags & kFortKindSelfDestruct)) return kNoSelfDestruct;
    const int64_t elapsed = int64_t(GameClockNow()) - int64_t(uint32_t(fort.alarmTimes[0]));
    const int64_t left = 10 - elapsed / 1000;
    return left < 0 ? 0 : int32_t(left);
}

// Serves both a multi-select fort row and the followed fort when nothing is selected. The two
// hit-point values raise one shared bit, and the maximum lives in infoSecondHitPoints, so slot 2
// is not touched here and slot 3 carries the countdown.
void OwnFortValues(GameScreenGui& gui, const Fort& fort, float hp, float maxHp) {
    Track(gui, gui.infoValues[0], PackedUnitCount(fort), kMaskInfoGroup1);
    const int32_t a = int32_t(hp), b = int32_t(maxHp);
    if (gui.infoValues[1] != a || gui.infoSecondHitPoints != b) {
        gui.infoValues[1] = a;
        gui.infoSecondHitPoints = b;
        gui.panelMask |= kMaskInfoGroup2;
    }
    Track(gui, gui.infoValues[3], SelfDestructValue(fort), kMaskInfoGroup3);
}

// The mode and entry id are stored before the null check, so the panel still switches to a row
// that has no fort; the value slots then keep what they held.
void FortItemMode(GameScreenGui& gui, MenuTreeItem* item) {
    Fort* fort = info::FortOf(item);
    SetMode(gui, kInfoFort);
    Track(gui, gui.infoFortEntryId, item->id, kMaskInfoMode);
    if (!fort) return;
    const float hp = fort->unitHitPoints, maxHp = fort->unitMaxHitPoints;
    if (item->multiSelect == 0) {
        // While the statistics flag is on, the value slots are not refreshed. The flag's own
        // change raises the mode bit, and once it is off the comparisons below resume against the
        // older values.
        Track(gui, gui.shownStatistics, TreeStatsFlag, kMaskInfoMode);
        if (TreeStatsFlag) return;
        Track(gui, gui.infoValues[0], FortUnitCount(fort), kMaskInfoGroup1);
        // Both hit-point values are compared, not packed: a fort's sums pass
        // 16 bits.
        const int32_t a = int32_t(hp), b = int32_t(maxHp);
        if (gui.infoValues[1] != a || gui.infoSecondHitPoints != b) {
            gui.infoValues[1] = a;
            gui.infoSecondHitPoints = b;
            gui.panelMask |= kMaskInfoGroup2;
        }
        Track(gui, gui.infoValues[2], int32_t(fort->speed * kTicksPerSecond), kMaskInfoGroup3);
        // Turns the heading into eighths of a turn, rounded to the nearest: -pi gives 0, 0 gives
        // 4, pi/2 gives 6. A heading of pi gives 8, the same direction as 0. Small turns within
        // one step raise no bit.
        Track(gui, gui.infoValues[3], int32_t((fort->heading + kPi) * 4.0f / kPi + 0.5f), kMaskInfoGroup4);
        return;
    }
    OwnFortValues(gui, *fort, hp, maxHp);
}

// The id comes from the row, but the hit points come from the first selected unit in the tree
// views, so this fits a selection of exactly one unit, which SelectionMode checks before calling.
void UnitItemMode(GameScreenGui& gui, MenuTreeItem* item) {
    SetMode(gui, kInfoUnit);
    Track(gui, gui.infoUnitId, item->id, kMaskInfoMode);
    const FortUnit* unit = TheMenuTreeViews.firstSelectedUnit;
    if (!(item->flags & kTreeGauge) || !unit) {
        // With no gauge or no unit the slots go to -1 without raising a group bit. A later reading
        // of zero or more then differs from the stored value and is reported.
        for (int32_t& v : gui.infoValues) v = -1;
        return;
    }
    // A unit without a type counts as having a maximum of 0.
    const float maxHp = unit->type ? unit->type->maxHitPoints : 0.0f;
    int32_t pair[2] = {SaturateToInt(unit->hitPoints), SaturateToInt(maxHp)};
    if (gui.infoValues[0] != pair[0] || gui.infoValues[1] != pair[1]) {
        gui.infoValues[0] = pair[0], gui.infoValues[1] = pair[1];
        gui.panelMask |= kMaskInfoGroup1;
    }
    // The second pair is what the row's second gauge shows: the unit's
    // energy and capacity, or its group's supply and demand.
    const auto* row = dynamic_cast<const UnitItem*>(item);
    // The flag alone is not enough, because shownEnergy and shownCapacity exist only on UnitItem.
    // When either test fails, slots 2 and 3 stay as they were.
    if ((item->flags & kTreeTwoGauges) && row) {
        pair[0] = SaturateToInt(row->shownEnergy), pair[1] = SaturateToInt(row->shownCapacity);
        if (gui.infoValues[2] != pair[0] || gui.infoValues[3] != pair[1]) {
            gui.infoValues[2] = pair[0], gui.infoValues[3] = pair[1];
            gui.panelMask |= kMaskInfoGroup2;
        }
    }
}

// Bit 0 rock, 1 ore, 2 crystal: covered, or the whole unit affordable.
int32_t CoverBits(const Fort& fort, const float cost[3], bool affordable) {
    // With rock and crystal covered but ore short, the result is 1 + 4 = 5. When the unit as a
    // whole is affordable the result is 7, even if a single stock is below its cost.
    int32_t bits = 0;
    if (affordable || fort.rock >= cost[kCostRock]) bits |= 1;
    if (affordable || fort.ore >= cost[kCostOre]) bits |= 2;
    if (affordable || fort.crystal >= cost[kCostCrystal]) bits |= 4;
    return bits;
}

void MaintainedMode(GameScreenGui& gui, MenuTreeItem* item, const Fort* fort) {
    SetMode(gui, kInfoMaintained);
    Track(gui, gui.infoEntryId, item->id, kMaskInfoMode);
    const MenuTreeViewState& tree = TheMenuTreeViews;
    const UnitType* type = UnitTypeAt(tree.firstEntryTypeIndex);
    if (!type || !fort) return;
    const bool affordable = CanAffordUnit(fort, type);
    // Stored without a mask bit: DrawUnitCloseUp reads it directly on each draw.
    gui.affordability = affordable ? 1 : 0;
    Track(gui, gui.infoValues[0], CoverBits(*fort, type->cost, affordable), kMaskInfoGroup1);
    // Reduces the entry's state to three cases: 0 gives 1, a state with bit 1 set (2 or 3) gives
    // 2, and others such as 1 give 0.
    const int32_t state = tree.firstEntryState == 0 ? 1 : (tree.firstEntryState & 2) ? 2 : 0;
    Track(gui, gui.infoValues[1], state, kMaskInfoGroup2);
    // The row shows while any wait is left, in whole seconds (-1: none).
    const int64_t left = int64_t(tree.firstEntryTime) + kMaintainedWaitMs - int64_t(GameClockNow());
    // 2500 ms left gives 2 and 400 ms gives 0, which still counts as waiting; only at zero or
    // below does it become -1. The sum is done in 64 bits so that adding the wait cannot overflow.
    Track(gui, gui.infoValues[2], left > 0 ? int32_t(left / 1000) : -1, kMaskInfoGroup3);
}

// The order of the tests is the priority: a selected fort wins whatever the count, then a single
// unit, entry or world object, then a plain count, then the followed fort. Moving the count test
// up would hide the single-item modes.
void SelectionMode(GameScreenGui& gui) {
    const TreeSelectionState& sel = TreeSelection;
    Fort* followed = FollowedFort();
    if (sel.selectedFort) return FortItemMode(gui, sel.selectedFort);
    if (sel.selectedUnit && sel.selectedCount == 1) return UnitItemMode(gui, sel.selectedUnit);
    if (sel.selectedEntry && sel.selectedCount == 1) return MaintainedMode(gui, sel.selectedEntry, followed);
    if (sel.selectedObject && sel.selectedCount == 1) {
        SetMode(gui, kInfoWorldObject);
        Track(gui, gui.infoWorldObjectId, sel.selectedObject->id, kMaskInfoMode);
        for (int32_t& v : gui.infoValues) v = -1;
        return;
    }
    if (sel.selectedCount > 0) {
        SetMode(gui, kInfoUnits);
        Track(gui, gui.infoValues[0], sel.selectedCount, kMaskInfoGroup1);
        return;
    }
    // Reached with nothing selected. A followed fort without a command unit falls through to the
    // empty mode.
    if (followed && followed->commandUnit) {
        SetMode(gui, kInfoOwnFort);
        OwnFortValues(gui, *followed, followed->unitHitPoints, followed->unitMaxHitPoints);
        return;
    }
    SetMode(gui, kInfoEmpty);
}

// Both hex kinds show what a new hex costs (a normal hex is charged too).
void BuildHexMode(GameScreenGui& gui, const Fort* fort) {
    const bool fortified = FortifiedHexToggle() != 0;
    SetMode(gui, fortified ? kInfoBuildFortified : kInfoBuildHex);
    if (!fort) return;
    const float crystal = HexCost(fortified, kCostCrystal), ore = HexCost(fortified, kCostOre),
                rock = HexCost(fortified, kCostRock);
    // The plain stock comparison runs first, so CanAffordWithReserve is asked only when some stock
    // falls short. Its arguments go crystal, ore, rock, unlike the rock, ore, crystal order of the
    // slots below.
    const bool covered = fort->ore >= ore && fort->rock >= rock && fort->crystal >= crystal;
    const bool affordable = covered || CanAffordWithReserve(fort, crystal, ore, rock);
    gui.affordability = affordable ? 1 : 0;
    // If the reserve makes the hex affordable, all three slots become 1 even where a stock alone
    // is too low; otherwise each slot reports its own resource.
    Track(gui, gui.infoValues[0], affordable || fort->rock >= rock ? 1 : 0, kMaskInfoGroup1);
    Track(gui, gui.infoValues[1], affordable || fort->ore >= ore ? 1 : 0, kMaskInfoGroup2);
    Track(gui, gui.infoValues[2], affordable || fort->crystal >= crystal ? 1 : 0, kMaskInfoGroup3);
}

// The more-fields flag: set when the page shown is the type's last, which
// turns the info button's word from "MORE" to "RETURN".
void RecountFieldPages(const UnitType& type) {
    MoreFieldsState& page = MoreFieldsPage;
    const int32_t perPage = hud::Layout().infoLinesPerPage;
    // Pages count from 0, hence the + 1. With 8 lines per page, a type with 14 fields is on its
    // last page at page 1, since 14 <= 16, but not at page 0, since 14 > 8.
    page.lastPage = info::PageFieldCount(type) <= perPage * (page.page + 1) ? 1 : 0;
}

void BuildUnitMode(GameScreenGui& gui, const Fort* fort) {
    const UnitType* type = info::BuildSelection();
    // Reading CurrentPlayerView here needs the type to be non-null, which BuildSelection gives
    // only when a view exists.
    const int32_t typeIndex = type ? int32_t(CurrentPlayerView->selectedTypes[CurrentPlayerView->currentCategory]) : -1;
    MoreFieldsState& page = MoreFieldsPage;
    // In the build modes slot 0 holds the type index, so the other values start at slot 1. A new
    // type raises the mode bit, since the type behind every value has changed.
    if (gui.infoValues[0] != typeIndex) {
        gui.infoValues[0] = typeIndex;
        gui.panelMask |= kMaskInfoMode;
        if (page.active && type) RecountFieldPages(*type);
        else page.lastPage = 0;
    }
    const bool affordable = type && fort && CanAffordUnit(fort, type);
    gui.affordability = affordable ? 1 : 0;
    // While the view shows the type placed at the cell under the cursor:
    // the supply and demand of the units it would stand next to, as the
    // preview's pick gathered them.
    if (TheViewInput.previewFlag) {
        SetMode(gui, kInfoBuildPlacing);
        // Demand and supply share one bit, so a change in either reports the pair.
        Track(gui, gui.infoValues[1], TheUnitLinkPreview.demand, kMaskInfoGroup1);
        Track(gui, gui.infoValues[2], TheUnitLinkPreview.supply, kMaskInfoGroup1);
        return;
    }
    if (!page.active) {
        SetMode(gui, kInfoBuildCosts);
        if (!type || !fort) return;
        const int32_t bits = CoverBits(*fort, type->cost, affordable);
        Track(gui, gui.infoValues[1], bits & 1, kMaskInfoGroup1);
        Track(gui, gui.infoValues[2], (bits >> 1) & 1, kMaskInfoGroup2);
        Track(gui, gui.infoValues[3], (bits >> 2) & 1, kMaskInfoGroup3);
        return;
    }
    // The type may have been chosen before the field pages were opened, in which case the check
    // above saw no change and the last-page flag is stale. The recount must come before SetMode,
    // which overwrites the mode being tested.
    if (gui.infoPanelMode != kInfoBuildFields && type) RecountFieldPages(*type);
    SetMode(gui, kInfoBuildFields);
    // A page turn raises the mode bit rather than a group bit.
    Track(gui, gui.infoValues[1], page.page, kMaskInfoMode);
}

void RemoveMode(GameScreenGui& gui, const Fort* fort) {
    const ViewInputState& in = TheViewInput;
    // The cell must pass both tests before Index() is used on the occupancy and hex arrays below.
    if (!fort || !in.cellInGrid || !in.cell.InGrid()) return SetMode(gui, kInfoRemoveNothing);
    const int32_t cell = int32_t(in.cell.Index());
    if (const FortUnit* unit = fort->occupancy[cell]) {
        SetMode(gui, kInfoRemoveUnit);
        const int32_t id = int32_t(unit->index);
        Track(gui, gui.infoRemoveUnitId, id, kMaskInfoMode);
        // The command unit gets the same mode as other units, but affordability drops to 0;
        // elsewhere in this function it stays at the 1 set by UpdateInfoPanelMode.
        if (unit == fort->commandUnit) gui.affordability = 0;
        return;
    }
    // The hex is looked at only when no unit stands on it, so a unit on a fortified hex is
    // reported as the unit.
    SetMode(gui, (fort->hexGrid[cell] & kHexFortified) ? kInfoRemoveFortified : kInfoRemoveNothing);
}

}  // namespace

// Clearing these bits first makes them describe this call alone, while the mask's other bits are
// kept. It happens before the early return, so a panel that is not updated reports no change.
void UpdateInfoPanelMode(GameScreenGui& gui) {
    gui.panelMask &= ~uint32_t(kMaskInfoMode | kMaskInfoGroup1 | kMaskInfoGroup2 | kMaskInfoGroup3 | kMaskInfoGroup4);
    if (gui.appliedViewMode != 0 && !HudBuilderTreeMode()) return;
    // Must come before the switch: modes that judge no cost leave this 1 in place, and the cost
    // modes overwrite it.
    gui.affordability = 1;
    const Fort* fort = FollowedFort();
    switch (CameraCommandMode()) {
        case 0: SelectionMode(gui); break;
        case 1: BuildHexMode(gui, fort); break;
        case 2: SetMode(gui, kInfoDestroyHex); break;
        case 3: BuildUnitMode(gui, fort); break;
        case 4: RemoveMode(gui, fort); break;
        default: SetMode(gui, kInfoEmpty); break;
    }
}

}  // namespace velmora
