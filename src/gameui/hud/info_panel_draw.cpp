// The information panel's drawing: on a full redraw or a change of mode
// the whole panel, otherwise only the rows whose value group changed.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "game/camera_requests.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type_offer.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panel_kit.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/info_panel.h"
#include "gameui/hud/unit_type_fields.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_input.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr int kTitleColour = 9;
constexpr int kLabelColour = 13;
constexpr int kValueColour = 13;
constexpr int kWarningColour = 15;
constexpr int kCloseUpFill = 8;
constexpr int32_t kTitleMargin = 2;
constexpr int kClassNameCount = 7;
const char* const kClassNames[kClassNameCount] = {"COMMAND UNIT", "ATTACK", "ENERGY", "MOVEMENT",
                                                  "DEFENSE", "TECNOMAGIC", "OTHER"};
const char* const kCompass[8] = {"S", "SW", "W", "NW", "N", "NE", "E", "SE"};

// One redraw of the panel: where its rows go and what is redrawn.
struct Panel {
    // The panel holds references to the screen state and the layout's points, so it must not
    // outlive the DrawInfoPanel call that builds it.
    GameScreenGui& gui;
    const InfoPanelPoints& points;
    int font;
    bool whole;  // every row is redrawn (full redraw or mode change)
    // Set for a layout 320 wide; it selects the short unit names and the short field labels.
    bool narrow;

    // On a whole redraw DrawInfoPanel has set the mode bit and all four group bits beforehand, so
    // the row code can test its own bit without asking about whole.
    bool Bit(uint32_t bit) const { return (gui.panelMask & bit) != 0; }
    int32_t RowY(int row) const { return points.top + row * points.lineHeight; }

    // Clears a band of rows [first, last] unless the whole panel was.
    void Clear(int first, int last) const {
        if (whole) return;
        // The bottom is the top of the row after the last, so Clear(2, 3) covers both rows in
        // full, including any spacing within the line height.
        ClearBand(RowY(first), RowY(last + 1));
    }
    void ClearBand(int32_t top, int32_t bottom) const {
        const bool builder = HudBuilderTreeMode();
        const GuiSprite& bg = hud::Sprite(builder ? kSpriteBuilderInfoRows : kSpriteInfoRows);
        const int32_t left = bg.x - bg.hotX, bgTop = bg.y - bg.hotY;
        // The band is cut to the rows sprite because the background piece is taken from that
        // sprite. With the sprite at rows 90 to 150, a band from 140 to 160 becomes 140 to 150,
        // and one wholly outside is dropped.
        if (top < bgTop) top = bgTop;
        if (bottom > bgTop + bg.height) bottom = bgTop + bg.height;
        if (bottom <= top) return;
        // While a close-up type is set the rows are cleared with a plain fill; otherwise the
        // matching piece of the background sprite is put back.
        if (gui.closeUpType) {
            FillRectRows(left, top, bg.width, bottom - top, hud::Colour(kCloseUpFill), FullScreenClip);
        } else {
            gui.DrawSpritePiece(bg, left, top, bg.width, bottom - top, 0);
        }
        gui.AddRect(left, top, bg.width, bottom - top, kPanelList, 1);
    }

    // Centred on the title point and cut to the characters that fit
    // inside the panel's band both ways from it (a design's name may be
    // 30 characters and more): a long title would run over the frame and
    // off the screen's edge.
    void Title(const char* text, int colour = kTitleColour) const {
        const GuiSprite& bg = hud::Sprite(HudBuilderTreeMode() ? kSpriteBuilderInfoRows : kSpriteInfoRows);
        const int32_t left = bg.x - bg.hotX, right = left + bg.width, x = points.title.x;
        // Centred text grows equally both ways, so the nearer edge decides. With the band from 0
        // to 120 and the title at 50, the room is 2 * 50 - 4 = 96, although the right side has
        // more.
        const int32_t room = 2 * std::min(x - left, right - x) - 2 * kTitleMargin;
        char fitted[kHudTextSize];
        std::snprintf(fitted, sizeof fitted, "%s", text ? text : "");
        // Characters are dropped from the end until the measured width fits. If the layout leaves
        // no room at all, the text is kept uncut and not reduced to nothing.
        for (size_t n = std::strlen(fitted); n > 0 && room > 0 && GetTextWidth(font, fitted) > room;)
            fitted[--n] = 0;
        hud::CentredText(font, hud::Colour(colour), x, points.title.y, fitted);
    }
    void Row(int row, const char* label, const char* value, int valueColour = kValueColour) const {
        // The label ends at labelX and the value starts at valueX, so the two columns meet at the
        // same place whatever their lengths. Either may be null to leave its side blank.
        if (label) hud::RightAlignedText(font, hud::Colour(kLabelColour), points.labelX, RowY(row), label);
        if (value) hud::DrawTextAt(font, hud::Colour(valueColour), points.valueX, RowY(row), value, FullScreenClip);
    }
    void CentredRow(int row, const char* text, int colour = kValueColour) const {
        hud::CentredText(font, hud::Colour(colour), points.title.x, RowY(row), text);
    }
};

// The format must take exactly one int, since nothing here checks it against the argument.
void Format(char* out, size_t size, const char* format, int32_t value) { std::snprintf(out, size, format, value); }

const char* CommandUnitName(const Fort& fort, bool narrow) {
    // A fort without a command unit, or with one that has no type, gives an empty name, so its row
    // stays blank.
    if (!fort.commandUnit || !fort.commandUnit->type) return "";
    return UnitTypeName(*fort.commandUnit->type, narrow ? 2 : 0);
}

void TechRow(const Panel& p, int row, int32_t techLevel) {
    char v[32];
    Format(v, sizeof v, "%d", techLevel);
    p.Row(row, "TECH LEVEL-", v);
}

// Rows of the player's own fort (mode 0 with multi-select, and mode 5);
// the two modes spell the units label apart.
void OwnFortRows(const Panel& p, bool hasHitPoints, const char* unitsLabel) {
    GameScreenGui& gui = p.gui;
    char v[64];
    if (p.Bit(kMaskInfoGroup1)) {
        p.Clear(3, 3);
        // One value carries three things: the unit count in the low byte, the queued count in the
        // next, and in bit 16 whether to show the queue. 0x1030A has the flag set, 3 queued and 10
        // present, and reads "10/13"; without the flag it reads "10".
        const int32_t packed = gui.infoValues[0];
        const int32_t count = packed & 0xFF, queued = (packed >> 8) & 0xFF;
        if ((packed >> 16) & 1) std::snprintf(v, sizeof v, "%d/%d", count, count + queued);
        else Format(v, sizeof v, "%d", count);
        p.Row(3, unitsLabel, v);
    }
    if (p.Bit(kMaskInfoGroup2)) {
        // The row is cleared before the test, so hit points that no longer apply vanish instead of
        // leaving the old numbers.
        p.Clear(4, 4);
        if (hasHitPoints) {
            std::snprintf(v, sizeof v, "%d/%d", gui.infoValues[1], gui.infoSecondHitPoints);
            p.Row(4, "HIT POINTS-", v);
        }
    }
    if (p.Bit(kMaskInfoGroup3)) {
        p.Clear(5, 5);
        // kNoSelfDestruct means no countdown is running; the cleared row then stays empty.
        if (gui.infoValues[3] != kNoSelfDestruct) {
            Format(v, sizeof v, "%d", gui.infoValues[3]);
            p.Row(5, "DESTRUCT-", v);
        }
    }
}

void DrawFortMode(const Panel& p) {
    MenuTreeItem* item = TreeSelection.selectedFort;
    const Fort* fort = info::FortOf(item);
    if (!item || !fort) return;
    // With the stats flag set and multi-select off, this mode shows the fort's name and leaves the
    // rows below it empty.
    const bool stats = TreeStatsFlag != 0 && item->multiSelect == 0;
    // The mode bit is set exactly when the whole panel is redrawn, and the panel has then been
    // cleared already. Rows that depend on this bit alone therefore need no Clear of their own.
    if (p.Bit(kMaskInfoMode)) {
        p.Title(fort->name);
        if (!stats) {
            p.CentredRow(1, CommandUnitName(*fort, p.narrow));
            TechRow(p, 2, FortWholeTechLevel(fort->techLevel));
        }
    }
    if (stats) return;
    const bool hasHitPoints = fort->unitMaxHitPoints > 0.0f;
    // The own-fort rows read infoValues[3] as the self-destruct countdown, while the rows below
    // read it as the heading. The two layouts of the values must not be mixed.
    if (item->multiSelect != 0) return OwnFortRows(p, hasHitPoints, "UNITS -");
    GameScreenGui& gui = p.gui;
    char v[64];
    if (p.Bit(kMaskInfoGroup1)) {
        p.Clear(3, 3);
        Format(v, sizeof v, "%d", gui.infoValues[0]);
        p.Row(3, "UNITS-", v);
    }
    if (p.Bit(kMaskInfoGroup2)) {
        p.Clear(4, 4);
        if (hasHitPoints) std::snprintf(v, sizeof v, "%d/%d", gui.infoValues[1], gui.infoSecondHitPoints);
        else std::snprintf(v, sizeof v, "???");
        p.Row(4, "HIT POINTS-", v);
    }
    if (p.Bit(kMaskInfoGroup3)) {
        p.Clear(5, 5);
        Format(v, sizeof v, "%d", gui.infoValues[2]);
        p.Row(5, "SPEED-", v);
    }
    if (p.Bit(kMaskInfoGroup4)) {
        p.Clear(6, 6);
        // The mask keeps the index inside the eight names. Step 0 is south and each step turns
        // clockwise by 45 degrees, so 2 is west and 4 is north.
        p.Row(6, "HEADING-", kCompass[gui.infoValues[3] & 7]);
    }
}

void DrawUnitMode(const Panel& p) {
    MenuTreeItem* item = TreeSelection.selectedUnit;
    if (!item) return;
    const FortUnit* unit = TheMenuTreeViews.firstSelectedUnit;
    // No selected unit leaves the type null. The title then falls back to the item's name, and the
    // second group shows supply and demand.
    const UnitType* type = unit ? unit->type : nullptr;
    GameScreenGui& gui = p.gui;
    if (p.Bit(kMaskInfoMode)) {
        char title[kHudTextSize];
        const Fort* followed = FollowedFort();
        if (item->variant == 0 && type && followed && type->techLevel > followed->techLevel) {
            // A type the player's fort cannot know yet shows only its class;
            // a class outside the table shows the item's name.
            const int cls = type->category & 7;
            if (cls < kClassNameCount) std::snprintf(title, sizeof title, "%s UNIT", kClassNames[cls]);
            else std::snprintf(title, sizeof title, "%s", item->name);
        } else {
            std::snprintf(title, sizeof title, "%s", item->name);
        }
        p.Title(title);
    }
    char v[64];
    // The flag decides whether the item has this gauge at all; without it the row is not touched,
    // even when its bit is set.
    if (p.Bit(kMaskInfoGroup1) && (item->flags & kTreeGauge)) {
        p.Clear(1, 1);
        std::snprintf(v, sizeof v, "%d/%d", gui.infoValues[0], gui.infoValues[1]);
        p.Row(1, "HIT POINTS-", v);
    }
    if (p.Bit(kMaskInfoGroup2) && (item->flags & kTreeTwoGauges)) {
        // Both rows are cleared because the branches differ in length: capacity uses row 2 alone,
        // and an old demand on row 3 would otherwise remain under it.
        p.Clear(2, 3);
        if (type && type->energyCapacity[0] != 0.0f) {
            std::snprintf(v, sizeof v, "%d/%d", gui.infoValues[2], gui.infoValues[3]);
            p.Row(2, "CAPACITY-", v);
        } else {
            Format(v, sizeof v, "%d", gui.infoValues[2]);
            p.Row(2, "SUPPLY-", v);
            Format(v, sizeof v, "%d", gui.infoValues[3]);
            p.Row(3, "DEMAND-", v);
        }
    }
}

// "COST ROCK-" .. rows from a row, coloured by the cover bits.
void CostRows(const Panel& p, int firstRow, const float cost[3], const int32_t covered[3], const uint32_t bits[3]) {
    static const char* const kLabels[3] = {"COST ROCK-", "COST ORE-", "COST CRYSTAL-"};
    // The costs are indexed by resource constant, whereas the covered values and the bits go by
    // row: rock, ore, crystal. Callers must fill those two in row order.
    const int order[3] = {kCostRock, kCostOre, kCostCrystal};
    char v[32];
    for (int i = 0; i < 3; ++i) {
        if (!p.Bit(bits[i])) continue;
        p.Clear(firstRow + i, firstRow + i);
        // The cost is cut to a whole number, so 12.9 shows as 12.
        Format(v, sizeof v, "%d", int32_t(cost[order[i]]));
        p.Row(firstRow + i, kLabels[i], v, covered[i] ? kValueColour : kWarningColour);
    }
}

// While the builder's account pays (the fortress's stocks are empty while
// it is designed), the row under the costs says what the account is
// charged for them, in the points the panel's counter shows.
void PointsRow(const Panel& p, int row, const float cost[3]) {
    const Fort* fort = FollowedFort();
    if (!fort || !IsAccountMode(fort) || !p.Bit(kMaskInfoMode)) return;
    char v[32];
    // The shown points are kept in the screen state. DrawInfoPanel sets them to -1 on a whole
    // redraw, so that value remains when this row is not drawn.
    p.gui.infoPointsShown = CostInPoints(cost);
    Format(v, sizeof v, "%d", p.gui.infoPointsShown);
    p.Row(row, "COST POINTS-", v, p.gui.affordability ? kValueColour : kWarningColour);
}

// BUILD NORMAL HEX and BUILD FORTIFIED HEX: the title, what a new hex of
// that kind costs and, in the builder, its points.
void DrawBuildHexMode(const Panel& p, bool fortified) {
    if (p.Bit(kMaskInfoMode)) p.Title(fortified ? "BUILD FORTIFIED HEX" : "BUILD NORMAL HEX");
    float cost[3];
    // Filled by resource index, as CostRows and CostInPoints expect; the cover values below are in
    // row order instead.
    for (int r = 0; r < 3; ++r) cost[r] = HexCost(fortified, r);
    const int32_t covered[3] = {p.gui.infoValues[0], p.gui.infoValues[1], p.gui.infoValues[2]};
    const uint32_t groups[3] = {kMaskInfoGroup1, kMaskInfoGroup2, kMaskInfoGroup3};
    CostRows(p, 2, cost, covered, groups);
    PointsRow(p, 5, cost);
}

void DrawMaintainedMode(const Panel& p) {
    GameScreenGui& gui = p.gui;
    MenuTreeItem* item = TreeSelection.selectedEntry;
    if (p.Bit(kMaskInfoMode)) {
        p.Title("MAINTAINED UNIT");
        if (item) p.CentredRow(1, item->name);
    }
    // Without a valid entry type the cost rows are left out, but the placement and waiting rows
    // below still follow their own bits.
    if (const UnitType* type = UnitTypeAt(TheMenuTreeViews.firstEntryTypeIndex)) {
        const int32_t bits = gui.infoValues[0];
        // All three cover flags share one value, one bit each. A value of 5 means rock and crystal
        // are covered, and the ore row gets the warning colour. The rows share one group bit for
        // the same reason, and are redrawn together.
        const int32_t covered[3] = {bits & 1, bits & 2, bits & 4};
        const uint32_t groups[3] = {kMaskInfoGroup1, kMaskInfoGroup1, kMaskInfoGroup1};
        CostRows(p, 2, type->cost, covered, groups);
    }
    if (p.Bit(kMaskInfoGroup2)) {
        // A value other than 1 or 2 leaves the row empty, which is how an earlier warning goes
        // away.
        p.Clear(5, 5);
        if (gui.infoValues[1] == 1) p.CentredRow(5, "NOT TOUCHING", kWarningColour);
        else if (gui.infoValues[1] == 2) p.CentredRow(5, "UNIT ON FOOTPRINT", kWarningColour);
    }
    if (p.Bit(kMaskInfoGroup3)) {
        p.Clear(6, 6);
        // A negative value means there is no wait to show; 0 is still printed.
        if (gui.infoValues[2] >= 0) {
            char v[32];
            Format(v, sizeof v, "%d", gui.infoValues[2]);
            p.Row(6, "WAITING-", v);
        }
    }
}

void DrawOwnFortMode(const Panel& p) {
    const Fort* fort = FollowedFort();
    if (!fort) return;
    if (p.Bit(kMaskInfoMode)) {
        p.Title(fort->name);
        p.CentredRow(1, CommandUnitName(*fort, p.narrow));
        TechRow(p, 2, FortWholeTechLevel(fort->techLevel));
    }
    OwnFortRows(p, fort->unitMaxHitPoints > 0.0f, "UNITS-");
}

// "BUILD %s", or "MAX UNITS REACHED"; true when the fort has room.
bool BuildTitle(const Panel& p, const UnitType* type) {
    const Fort* fort = FollowedFort();
    // The room is worked out on every call, even when the title is not redrawn, because
    // DrawBuildMode uses the result to decide on its rows. A missing fort counts as having room.
    const bool full = fort && FortUnitCount(fort) >= kInfoMaxUnits;
    if (p.Bit(kMaskInfoMode)) {
        char title[kHudTextSize];
        if (full) std::snprintf(title, sizeof title, "MAX UNITS REACHED");
        else std::snprintf(title, sizeof title, "BUILD %s", type ? UnitTypeName(*type, p.narrow ? 2 : 0) : "");
        p.Title(title);
    }
    return !full;
}

void DrawBuildMode(const Panel& p, int32_t mode) {
    const UnitType* type = info::BuildSelection();
    const bool room = BuildTitle(p, type);
    GameScreenGui& gui = p.gui;
    char v[64];
    if (mode == kInfoBuildPlacing) {
        if (!p.Bit(kMaskInfoGroup1)) return;
        // Supply and demand share one group bit, so both rows are cleared and written together.
        // Supply comes from infoValues[2] and demand from infoValues[1].
        p.Clear(2, 3);
        Format(v, sizeof v, "%d", gui.infoValues[2]);
        p.Row(2, "SUPPLY-", v);
        Format(v, sizeof v, "%d", gui.infoValues[1]);
        p.Row(3, "DEMAND-", v);
        return;
    }
    // Placing needs no chosen type, but the costs and the fields are read from it, so this test
    // comes after that branch.
    if (!type) return;
    if (mode == kInfoBuildCosts) {
        // The level from which the type is placed, as the unit library shows it.
        if (p.Bit(kMaskInfoMode) && room) TechRow(p, 1, UnitTypeBuildLevel(*type));
        // A full fort shows its title and nothing below it, since no unit could be placed at any
        // cost.
        if (!room) return;
        // In this mode the cover values start at infoValues[1], not at 0 as they do for the hex
        // modes.
        const int32_t covered[3] = {gui.infoValues[1], gui.infoValues[2], gui.infoValues[3]};
        const uint32_t groups[3] = {kMaskInfoGroup1, kMaskInfoGroup2, kMaskInfoGroup3};
        CostRows(p, 2, type->cost, covered, groups);
        PointsRow(p, 5, type->cost);
        return;
    }
    // The fields page: the applying fields of the standard list from the
    // hit points on, a page at a time.
    if (!p.Bit(kMaskInfoMode) || !room) return;
    const HudPanelLayout& l = hud::Layout();
    const char* const* labels = p.narrow ? kUnitFieldShortLabels : kUnitFieldLongLabels;
    const int32_t perPage = l.infoLinesPerPage;
    // With five lines a page and page 2, the first ten applying fields are skipped and the
    // eleventh to fifteenth land on rows 1 to 5.
    int32_t skip = perPage * MoreFieldsPage.page;
    int row = 1;
    for (int i = kUnitFieldPageStart; i < kUnitFieldListLength && row <= perPage; ++i) {
        const int n = kUnitFieldList[i];
        if (n == kUnitFieldListEnd) break;
        // A field that does not apply uses up neither a skip nor a row, so the pages stay full and
        // no field is lost between two of them.
        if (FormatUnitTypeField(*type, n, v, sizeof v) == 0) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        p.Row(row++, labels[n], v);
    }
}

void DrawRemoveMode(const Panel& p) {
    if (!p.Bit(kMaskInfoMode)) return;
    const Fort* fort = FollowedFort();
    const ViewInputState& in = TheViewInput;
    // The cell must lie in the grid before its index is used on the occupancy table. No fort, no
    // cell or an empty cell all give a null unit and so an empty name.
    const FortUnit* unit = fort && in.cellInGrid && in.cell.InGrid() ? fort->occupancy[in.cell.Index()] : nullptr;
    const char* name = unit && unit->type ? UnitTypeName(*unit->type, p.narrow ? 2 : 0) : "";
    // In this mode affordability tells whether the unit may be removed, and 0 moves its name from
    // the title to the row below.
    if (p.gui.affordability == 0) {
        p.Title("CAN'T REMOVE");
        p.CentredRow(1, name);
        return;
    }
    char title[kHudTextSize];
    std::snprintf(title, sizeof title, "REMOVE %s", name);
    p.Title(title);
}

}  // namespace

void DrawInfoPanel(GameScreenGui& gui) {
    const bool builder = HudBuilderTreeMode();
    if ((gui.appliedViewMode != 0 && !builder) || !hud::HaveSprites() || !CurrentGuiLayout) return;
    const HudPanelLayout& l = hud::Layout();
    // A change of mode counts as a whole redraw because the modes use the same rows for different
    // values, and what the old mode wrote must go.
    const bool whole = gui.fullRedraw || (gui.panelMask & kMaskInfoMode);
    if (whole)
        gui.panelMask |= kMaskInfoMode | kMaskInfoGroup1 | kMaskInfoGroup2 | kMaskInfoGroup3 | kMaskInfoGroup4;
    if (!(gui.panelMask & (kMaskInfoMode | kMaskInfoGroup1 | kMaskInfoGroup2 | kMaskInfoGroup3 | kMaskInfoGroup4)))
        return;
    // The builder has its own set of points, matching the separate background sprite that
    // ClearBand picks for it.
    const Panel p{gui, l.info[builder ? 1 : 0], l.infoFont, whole, CurrentGuiLayout->width == 320};
    if (whole) {
        // One clear covers all the rows before any is drawn. Panel::Clear then does nothing for
        // the rest of this call, which keeps a row from wiping a neighbour just written.
        p.ClearBand(p.points.top, p.RowY(p.points.rowCount));
        gui.infoPointsShown = -1;
    }
    switch (gui.infoPanelMode) {
        case kInfoFort: DrawFortMode(p); break;
        case kInfoUnit: DrawUnitMode(p); break;
        case kInfoMaintained: DrawMaintainedMode(p); break;
        case kInfoWorldObject:
            if (p.Bit(kMaskInfoMode) && TreeSelection.selectedObject) p.Title(TreeSelection.selectedObject->name);
            break;
        // The count is in the title here, so the title follows the value group and not the mode
        // bit. It must clear row 0 itself when the number changes without a whole redraw.
        case kInfoUnits:
            if (p.Bit(kMaskInfoGroup1)) {
                char title[64];
                std::snprintf(title, sizeof title, "%d UNITS SELECTED", gui.infoValues[0]);
                p.Clear(0, 0);
                p.Title(title);
            }
            break;
        case kInfoOwnFort: DrawOwnFortMode(p); break;
        case kInfoBuildPlacing:
        case kInfoBuildCosts:
        case kInfoBuildFields: DrawBuildMode(p, gui.infoPanelMode); break;
        case kInfoBuildHex: DrawBuildHexMode(p, false); break;
        case kInfoBuildFortified: DrawBuildHexMode(p, true); break;
        // A fixed title has no values that can change, so it is written on a whole redraw and not
        // touched again until the next one.
        case kInfoDestroyHex:
            if (p.Bit(kMaskInfoMode)) p.Title("DESTROY HEX");
            break;
        case kInfoRemoveUnit: DrawRemoveMode(p); break;
        case kInfoRemoveFortified:
            if (p.Bit(kMaskInfoMode)) p.Title("REMOVE FORTIFIED HEX");
            break;
        case kInfoRemoveNothing:
            if (p.Bit(kMaskInfoMode)) p.Title("REMOVE UNIT");
            break;
        default: break;
    }
}

}  // namespace velmora
