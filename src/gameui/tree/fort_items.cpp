/*
 * Builds and runs the menu tree rows for fortresses, for the list of unit types that can be built,
 * and for the land tools. Fortress and list rows are linked both ways with their fortress through
 * its attachments; Detach cuts both links, and the next Update flags the row for deletion. A
 * fortress row's Update tests the radar first, since gauge, alerts and selection work from the
 * flags it leaves. Clicks change only the highlight, the expansion or the player's view mode.
 * Flags of the previous pass stay in derivedWord, so changes must be compared before that field is
 * overwritten.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_resources.h"
#include "fort/fort_screen_rect.h"
#include "game/camera_requests.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/unit_type_offer.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/gui_layout.h"
#include "gameui/radar/radar.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "platform/sound/game_sound.h"
#include "render/math/projection_values.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

constexpr int kFortItemClickSound = 156;
// Added to the type index of a sighted fortress's command unit, so type index 5 plays sound 182.
constexpr int kSightingSoundBase = 177;
constexpr int kEnemySightingSound = 213;
constexpr int kEnemyCloseSound = 194;
// Tested in the kindFlags of the followed fortress: with it set, cloaking does not hide an enemy's
// centre.
constexpr uint32_t kSeesAll = 0x200000;
constexpr uint32_t kPlayerFortFlags = 0x3052F;
constexpr uint32_t kPlayerDetectedFlags = 0x30527;
constexpr uint32_t kDetectedFlags = 0x30000;
constexpr uint32_t kCloseFlags = 0x127;
constexpr uint32_t kListFlags = 0x7052F;
constexpr uint32_t kToolFlags = 0x23;
// Larger than a squared distance on the map is expected to be, so the first measured point
// replaces it in DetectAll.
constexpr float kNoDistance = 1e30f;
constexpr float kBuilderTechLimit = 20.0f;

// The team number 0xFFFFFFFF means no team and gets 6; the others are shifted by 8, so team 0
// gives 8 and team 3 gives 11.
int8_t SideOfTeam(uint32_t team) { return team == 0xFFFFFFFFu ? int8_t(6) : int8_t(team + 8); }

bool FortInPlay(const Fort& fort) { return (fort.effectiveFlags & kFortPresent) != 0; }

// A fortress whose centre a radar cannot see: a cloaked one that no alert
// has revealed. One on alert (hit, or firing) stays in sight.
bool FortHidden(const Fort& fort) { return FortKindCloaked(fort.kindFlags); }


// The width is stored in one byte. Without the clamp a 300 pixel name would wrap to 44; with it
// the row keeps 255.
void SetTextWidth(MenuTreeItem& item) { item.textWidth = uint8_t(std::clamp(GetTextWidth(0, item.name), 0, 255)); }

// Rows for the fortress's units that have none yet.
void AddMissingUnits(FortItem& item, Fort& fort) {
    for (int32_t i = 0; i < FortUnitCount(&fort); ++i) {
        FortUnit* unit = FortUnitAt(&fort, i);
        // treeNode doubles as the test for an existing row, so this can run again at any time
        // without making duplicates.
        if (unit && !unit->treeNode) unit->treeNode = AddUnitToMenuTree(&item, unit);
    }
}

void PlaySound(int id) { GameSound().PlaySoundClassDefault(id); }

// The first child of item whose unit type sorts after (tech, name): the
// new row goes in front of it; returns the row before that place.
MenuTreeItem* SortedPlace(MenuTreeItem* node, float tech, const char* name) {
    // Stays null when the new row belongs in front of the first child, or when there are no
    // children.
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = node->firstChild; child; child = child->next) {
        const float childTech = LinkedTechLevel(child);
        // Relies on the children being sorted already, by tech level and then by name. With rows
        // (1, A), (2, B), (2, D), a new (2, C) stops at D and returns B. A row equal in both goes
        // after the existing one.
        if (childTech > tech || (childTech == tech && std::strcmp(child->name, name) > 0)) break;
        prev = child;
    }
    return prev;
}

// The health of some of a fortress's units: their hit points and whether
// any of them asks for repair.
struct UnitsHealth {
    float sum = 0.0f, maximum = 0.0f;
    bool repair = false;

    void Add(const FortUnit* unit) {
        if (!unit) return;
        sum += unit->hitPoints;
        // A unit without a type still adds its hit points but no maximum, so the sum can then
        // exceed the maximum.
        if (unit->type) maximum += unit->type->maxHitPoints;
        repair |= (unit->stateFlags & kUnitStateNeedsRepair) != 0;
    }
};

// The row's gauge follows the health (the row is redrawn when its level or
// colour changes); a row that shows repairs gets the repair icon while any
// unit asks for them.
void ShowHealthGauge(MenuTreeItem& item, const UnitsHealth& health) {
    const uint8_t level = uint8_t(HealthGaugeLevel(health.sum, health.maximum));
    const uint8_t colour = GaugeColourForLevel(level);
    // Compare before storing: once the new level and colour are in the row, the change could no
    // longer be seen and the row would not be redrawn.
    if (level != item.gaugeLevelA || colour != item.gaugeColourA) item.rowDirty = -1;
    item.gaugeLevelA = level;
    item.gaugeColourA = colour;
    if ((item.flags & kTreeDerived400) && health.repair)
        item.flags |= kTreeIconA;
    else
        item.flags &= ~uint32_t(kTreeIconA);
}

MenuTreeItem* LastChild(MenuTreeItem* item) {
    // Null for a row without children, which callers pass on as "no previous row".
    MenuTreeItem* last = item->firstChild;
    while (last && last->next) last = last->next;
    return last;
}

}  // namespace

uint8_t SideExclusionMask(int32_t sideByte) {
    // A side outside 0 to 3 gets an empty mask, which excludes no unit type.
    return sideByte >= 0 && sideByte < 4 ? SideExclusionMasks[sideByte] : uint8_t(0);
}

ObjectMarkSprites EntryMarkSpritesForSize(int32_t size) {
    // The sprite table holds 13 sets of four corners from index 3 to 54, then five gauge frames
    // from 55 to 59. Size 30 gives n = 24 >> 2 = 6 and m = 24 >> 3 = 3, so corners 27 to 30 and
    // gauge frame 58. Sizes below 6 clamp to the smallest set.
    const int32_t n = std::clamp((size - 6) >> 2, 0, 12);
    const int32_t m = std::clamp((size - 6) >> 3, 0, 4);
    return {4 * n + 3, 55 + m, m};
}

// The marks of an entry row's object: corner brackets, the gauge frame
// above the rectangle and, for a fortress, the repair icon beside it.
void DrawEntryMarks(MenuTreeItem& item, int32_t mode, const ClipRect& clip, bool repairIcon) {
    // Mode 0 marks any projected object; other modes ask for a highlight as well.
    const bool marked = item.projected && (mode == 0 || (item.flags & (kTreeSecondaryHighlight | kTreeHighlighted)));
    if (marked && CurrentGuiSprites.tree) {
        auto sprite = [](int32_t index) -> const GuiSprite* {
            return index >= 0 && index < kTreeSpriteCount ? &CurrentGuiSprites.tree[index] : nullptr;
        };
        auto blit = [&](const GuiSprite* s, int32_t x, int32_t y) {
            // Keyed: only the bracket or icon itself goes over the 3D view.
            if (s) BlitSpriteToBackBuffer(x, y, *s, clip, 1, 0);
        };
        const ObjectMarkSprites marks = EntryMarkSpritesForSize(item.projSize);
        const int32_t left = item.projRect[0], top = item.projRect[1];
        const int32_t right = item.projRect[2], bottom = item.projRect[3];
        blit(sprite(marks.cornerFirst), left, top);
        blit(sprite(marks.cornerFirst + 1), right, top);
        blit(sprite(marks.cornerFirst + 2), left, bottom);
        blit(sprite(marks.cornerFirst + 3), right, bottom);
        const GuiSprite* grid = sprite(marks.gaugeSprite);
        if ((item.flags & kTreeGauge) && grid) {
            // Work on a copy: the offset picks the cell for this level and colour, and the shared
            // sprite table must keep its own sheet position.
            GuiSprite cell = *grid;
            const TreePoint offset = GaugeFrameOffset(item.gaugeLevelA, item.gaugeColourA, grid->width, grid->height);
            cell.sheetX = int16_t(cell.sheetX + offset.x);
            cell.sheetY = int16_t(cell.sheetY + offset.y);
            // Drawn one sprite height higher, so that the frame ends where the rectangle starts.
            BlitSpriteToBackBuffer(left, top - grid->height, cell, clip, 0, 0);
            if (repairIcon && (item.flags & kTreeIconA)) {
                // m is below 2 for sizes up to 21; these take the small icon and a smaller lift
                // above the rectangle.
                const bool small = marks.m < 2;
                blit(sprite(small ? 0 : 1), left + offset.x - 2, small ? top - 3 : top - 5);
            }
        }
    }
    // Children are visited even when this row itself has no marks to draw.
    if (mode == 1)
        for (MenuTreeItem* child = item.firstChild; child; child = child->next) child->DrawObjectMarks(1, clip);
}

// ---- FortItem ----

FortItem::FortItem(Fort* linked, MenuTreeItem* parentItem, MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), fort(linked) {
    // The three cases set the type the rest of the class branches on: 1 for the followed fortress,
    // 4 for one of the local team, 2 for the others. A null fortress also ends up as type 2, and
    // its first Update flags it for deletion.
    if (linked && linked == FollowedFort()) {
        type = 1;
        flags = kPlayerFortFlags;
        SetLabel("PLAYER'S FORT");
        multiSelect = 1;
        variant = 1;
    } else if (linked && linked->team == LocalTeam()) {
        type = 4;
        flags = 0;
        SetLabel("FRIENDLY FORT");
        variant = 1;
    } else {
        type = 2;
        flags = 0;
        SetLabel("ENEMY FORT");
        variant = 0;
    }
    if (!linked) return;
    side = SideOfTeam(linked->team);
    SetName(linked->name);
    SetTextWidth(*this);
    // The link back must stand before the unit rows and the first Update are made from this
    // fortress.
    linked->attachments[0] = this;
    AddMissingUnits(*this, *linked);
    Update();
}

FortItem::~FortItem() {
    // The rebuild-order entries below go now, while this row still links
    // its fortress (they clear the orders' references to them).
    while (firstChild) delete firstChild;
    // The slot is cleared only while it still points here, so a newer row for the same fortress
    // keeps its link.
    if (fort && fort->attachments[0] == this) fort->attachments[0] = nullptr;
}

void FortItem::Detach() {
    if (!fort) return;
    if (fort->attachments[0] == this) fort->attachments[0] = nullptr;
    // The fortress's orders keep no reference into a row that goes.
    for (FortBuildOrder& order : fort->buildOrders) order.marker = nullptr;
    // Last, because the steps above still need the pointer. Update takes a null fortress as the
    // sign to delete the row.
    fort = nullptr;
}

// Tests one point, the fortress's centre or an attached object, against the followed fortress's
// radar and returns 1 when it is detected. The squared distance is written before the tests that
// can fail, so the caller can use it for undetected points too. Flags are only added here; Update
// clears the old ones beforehand.
int32_t FortItem::DetectPoint(float x, float z, int32_t isFort, float* squaredDistance) {
    *squaredDistance = 0.0f;
    if (type == 1) {
        flags |= kPlayerDetectedFlags;
        if (TreeFilter == 0 || TreeFilter == 1) flags |= kTreeShown;
        return 1;
    }
    Fort* player = FollowedFort();
    if (!player || !fort) return 0;
    const float dx = player->x - x;
    const float dz = player->z - z;
    const float d2 = dx * dx + dz * dz;
    *squaredDistance = d2;
    const bool enemy = type == 2;
    // The filter decides this flag before range and sight are tested. Filter 0 admits all rows, 1
    // the player's, 2 friendly and 3 enemy ones.
    if (TreeFilter == 0 || TreeFilter == (enemy ? 3 : 2)) flags |= kTreeShown;
    const bool seesAll = (player->kindFlags & kSeesAll) != 0;
    // Cloaking covers only the centre: attached objects come in with isFort 0 and can still give
    // the fortress away.
    if (enemy && isFort && !seesAll && FortHidden(*fort)) return 0;
    // Squared in 64 bits, because a 16-bit range can reach 65535 and its square, 4294836225, does
    // not fit a signed 32-bit integer.
    const int64_t range = int64_t(uint16_t(RadarRange()));
    if (double(range * range) < double(d2)) return 0;
    if (RadarLineOfSightBlocked(player, x, TheFortTuning().GroundLevel(), z)) return 0;
    flags |= kDetectedFlags;
    const bool firstFrame = TreeFrameCounter() == 0;
    const float far = ProjectionFar;
    // Compared as squares to avoid a root. With a far distance of 100, a point 120 away has d2 =
    // 14400 against 10000 and takes this branch.
    if (d2 > far * far) {
        // Frame 0 is left out so that fortresses already in range at the start raise no alert and
        // make no sound.
        if (!(flags & kTreeEnabled) && !firstFrame) {
            RaiseSightingAlert(*this);
            if (fort->commandUnit)
                PlaySound(kSightingSoundBase + (fort->commandUnit->typeIndex & 0xFFFF));
            else if (enemy)
                PlaySound(kEnemySightingSound);
        }
        if (enemy && seesAll) {
            flags |= kCloseFlags;
            TreeSelection.moodByte = 1;
        } else {
            flags |= kTreeEnabled;
        }
    } else {
        // The old flags tell a new approach from a continuing one, so they are tested before
        // kCloseFlags is added below. Units that have gained no row yet get one at this moment.
        if (!(flags & kTreeGauge) && !firstFrame) {
            if (!(flags & kTreeEnabled)) RaiseSightingAlert(*this);
            if (enemy) PlaySound(kEnemyCloseSound);
            AddMissingUnits(*this, *fort);
        }
        flags |= kCloseFlags;
        if (enemy) TreeSelection.moodByte = 1;
    }
    return 1;
}

// Tests the centre and then every attached object, storing a result for each, and keeps the point
// nearest to the followed fortress. The fortress must not be null. On the player's own row all
// distances are 0, so the strict comparison leaves the centre as the nearest point.
void FortItem::DetectAll(float x, float z) {
    float d2 = 0.0f;
    fort->detected = uint8_t(DetectPoint(x, z, 1, &d2));
    float best = kNoDistance;
    float nearX = fort->nearestX, nearZ = fort->nearestZ;
    if (d2 < kNoDistance) {
        best = d2;
        nearX = x;
        nearZ = z;
    }
    // Keeps a bad count from running past the attachedObjects and objectDetected arrays.
    const int32_t count = std::clamp(fort->attachedObjectCount, 0, kFortMaxAttachedObjects);
    for (int32_t i = 0; i < count; ++i) {
        const MovingObject* object = fort->attachedObjects[i];
        if (!object) {
            fort->objectDetected[i] = 0;
            continue;
        }
        fort->objectDetected[i] = uint8_t(DetectPoint(object->position[0], object->position[2], 0, &d2));
        if (d2 < best) {
            best = d2;
            nearX = object->position[0];
            nearZ = object->position[2];
        }
    }
    fort->nearestX = nearX;
    fort->nearestZ = nearZ;
}

void FortItem::UpdateGauge(bool commandUnitApart) {
    UnitsHealth health;
    // With commandUnitApart set the gauge shows the command unit alone; a fortress without one
    // falls back to the sum of all its units.
    if (commandUnitApart && fort->commandUnit) {
        health.Add(fort->commandUnit);
    } else {
        for (int32_t i = 0; i < FortUnitCount(fort); ++i) health.Add(FortUnitAt(fort, i));
    }
    hitPointsSum = health.sum;
    hitPointsMax = health.maximum;
    ShowHealthGauge(*this, health);
}

void FortItem::Update() {
    Fort* player = FollowedFort();
    if (type == 1) {
        // Cleared first, so that a changed filter can hide the row; DetectPoint sets it again when
        // the filter admits it.
        flags &= ~uint32_t(kTreeShown);
        if (fort) {
            if (!FortInPlay(*fort))
                flags = 0;
            else
                DetectAll(fort->x, fort->z);
        }
    } else if (player && fort) {
        uint32_t mask = 0;
        if (!FortInPlay(*fort)) {
            flags = 0;
        } else {
            mask = 0x22;
            // Takes back all of kDetectedFlags, so detection must be earned again in each pass. Of
            // kCloseFlags, 0x127, only 0x22 goes; the remaining 0x105 stays until the fortress
            // leaves play.
            flags &= ~uint32_t(0x70022);
            // A cloaked fortress keeps its last seen position, and the test of its centre below
            // uses that old point, unless the player's fortress sees all.
            if ((player->kindFlags & kSeesAll) || !FortHidden(*fort)) {
                fort->lastSeenX = fort->x;
                fort->lastSeenZ = fort->z;
            }
            DetectAll(fort->lastSeenX, fort->lastSeenZ);
        }
        // derivedWord still holds the previous flags here, so the children are passed the new ones
        // only when kTreeAltLabel has flipped.
        if ((flags ^ derivedWord) & kTreeAltLabel)
            for (MenuTreeItem* child = firstChild; child; child = child->next) child->SetFlags(1, mask, flags);
    }
    FlashAlert(*this);
    if ((flags & kTreeDerived2) && fort) UpdateGauge(true);
    if (flags & kTreeHighlighted) {
        ++TreeSelection.selectedCount;
        // When several fortress rows are highlighted, the first to be updated is kept; the count
        // includes them all.
        if (!TreeSelection.selectedFort) TreeSelection.selectedFort = this;
    }
    if (!fort) flags |= kTreeDelete;
    // Fortress rows note flag changes while no command mode is on. The build list and its tools do
    // the opposite.
    if (CameraCommandMode() == 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

void FortItem::Select(int32_t) {
    // Must come first: clearing from the root would also remove the highlight and the unit
    // selection set below.
    Root()->ClearHighlight(1);
    flags |= kTreeHighlighted;
    if (fort && fort->commandUnit) fort->commandUnit->selection |= kUnitSelected;
    CloseInfoPopups();
    TreeStatsFlag = 0;
}

void FortItem::ClearHighlight(int32_t all) {
    MenuTreeItem::ClearHighlight(all);
    if (fort && fort->commandUnit) fort->commandUnit->selection &= ~uint32_t(kUnitSelected | kUnitHovered);
}

void FortItem::OnInput(int32_t part, const uint8_t* event) {
    if (!event || ReadTreeEvent(event).code != kTreeEventPress) return;
    // The click sound plays for a press on any part, even one that changes nothing.
    GameSound().PlaySoundKey(kFortItemClickSound);
    if (part == 0) {
        Select(0);
    } else if (part == 1 && (flags & kTreeHasChildren)) {
        flags ^= kTreeExpanded;
        // Opening or closing a row moves the rows below it, so redrawing this one would not be
        // enough.
        RequestHudFullRedraw();
    }
}

void FortItem::DrawObjectMarks(int32_t mode, const ClipRect& clip) { DrawEntryMarks(*this, mode, clip, true); }

int32_t FortItem::ProjectObject(int32_t* rect, int32_t* size) {
    if (!fort) return 0;
    const Fort* player = FollowedFort();
    // The null test matters: with nothing picked and no command unit, two null pointers would
    // otherwise count as a match.
    const bool pointed = player && player->pickedUnit && player->pickedUnit == fort->commandUnit;
    const bool marked = (flags & (kTreeSecondaryHighlight | kTreeHighlighted)) || CurrentTreeHit.item == this || pointed;
    return marked ? PickFortHex(fort, rect, size) : 0;
}

// ---- FortBuildingListItem ----

FortBuildingListItem::FortBuildingListItem(Fort* linked, int32_t listSlot, MenuTreeItem* parentItem,
                                           MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), fort(linked), slot(listSlot ? 1 : 0) {
    type = 7;
    flags = kListFlags;
    variant = 1;
    multiSelect = 1;
    SetName("FORT BUILDING LIST");
    SetTextWidth(*this);
    if (!linked) return;
    // Slot is 0 or 1, so lists use attachments 1 and 2; attachment 0 belongs to the FortItem.
    linked->attachments[1 + slot] = this;
    // Set before the loop below, which filters the unit types by it.
    techLimit = TreeBuilderRunning ? kBuilderTechLimit : linked->techLevel;
    side = SideOfTeam(linked->team);
    const uint8_t exclusion = SideExclusionMask(linked->sideByte);
    // The list takes a type from the level equal to its tech value, one
    // level before the view selects or places it (unit_type_offer.h).
    for (int32_t i = 0; i < kUnitTypeCount; ++i) {
        const UnitType* t = UnitTypeAt(i);
        if (t && IsOfferedUnitType(*t) && (t->sideBits & exclusion) == 0 && TechLevelLists(techLimit, *t))
            AddUnitType(i);
    }
    // The land tools follow the categories; each goes right after the last
    // category, so they end up in reverse order of making.
    MenuTreeItem* last = LastChild(this);
    // All four are inserted after the same row, so making them as 2, 1, 0, 3 leaves them as REMOVE
    // UNIT, BUILD LAND, FORTIFY LAND, DESTROY LAND.
    for (int32_t kind : {2, 1, 0, 3}) new FortBuildingEntryItem(kind, this, last);
}

FortBuildingListItem::~FortBuildingListItem() {
    if (fort && fort->attachments[1 + slot] == this) fort->attachments[1 + slot] = nullptr;
}

void FortBuildingListItem::Detach() {
    if (fort && fort->attachments[1 + slot] == this) fort->attachments[1 + slot] = nullptr;
    fort = nullptr;
}

void FortBuildingListItem::AddUnitType(int32_t typeIndex) {
    const UnitType* t = UnitTypeAt(typeIndex);
    if (!t) return;
    // Category 0 has no heading: its types hang directly under the list.
    const int32_t c = UnitCategory(*t);
    if (c == 0) {
        new UnitTypeItem(typeIndex, this, nullptr);
        return;
    }
    MenuTreeItem* node = nullptr;
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = firstChild; child; child = child->next) {
        // For category rows the side field is compared as the category number, and the rows are
        // kept in rising order. With 1 and 3 present, category 2 stops at 3 and is inserted after
        // 1.
        if (child->side == c) {
            node = child;
            break;
        }
        if (child->side > c) break;
        prev = child;
    }
    if (!node) {
        node = new CategoryItem(1, c, int32_t(LocalTeam()), this, prev);
        new UnitTypeItem(typeIndex, node, nullptr);
        return;
    }
    new UnitTypeItem(typeIndex, node, SortedPlace(node, t->techLevel, UnitRowName(*t, true)));
}

void FortBuildingListItem::Update() {
    FlashAlert(*this);
    if ((flags & kTreeDerived2) && fort) {
        UnitsHealth health;
        // Unlike a fortress row, the list shows the health of all units together.
        for (int32_t i = 0; i < FortUnitCount(fort); ++i) health.Add(FortUnitAt(fort, i));
        ShowHealthGauge(*this, health);
    }
    if (!fort) flags |= kTreeDelete;
    // Taken before the branches below, because storing the flags in derivedWord would erase the
    // difference.
    const bool altChanged = ((flags ^ derivedWord) & kTreeAltLabel) != 0;
    if (CameraCommandMode() != 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    if (altChanged)
        for (MenuTreeItem* child = firstChild; child; child = child->next) child->SetFlags(1, kTreeShown, flags);
    MenuTreeItem::Update();
}

// ---- FortBuildingEntryItem ----

namespace {
// Indexed by kind, so the order must match the cases in Update and OnInput.
const char* const kLandToolNames[4] = {"BUILD LAND", "FORTIFY LAND", "DESTROY LAND", "REMOVE UNIT"};
}  // namespace

FortBuildingEntryItem::FortBuildingEntryItem(int32_t entryKind, MenuTreeItem* parentItem, MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), kind(std::clamp(entryKind, 0, 3)) {
    flags = kToolFlags;
    type = 12;
    side = SideOfTeam(LocalTeam());
    variant = 1;
    multiSelect = 1;
    SetName(kLandToolNames[kind]);
    SetTextWidth(*this);
}

// Rebuilds the three state flags from nothing in each pass, so a tool loses its highlight as soon
// as the command mode changes.
void FortBuildingEntryItem::Update() {
    flags &= ~uint32_t(kTreeAltLabel | kTreeHighlighted | kTreeShown);
    const int32_t mode = CameraCommandMode();
    const uint32_t fortify = CurrentPlayerView ? CurrentPlayerView->fortify : 0;
    const bool landShown = BuildListFilter == 0 || BuildListFilter == 2;
    switch (kind) {
        case 0:
            if (landShown) flags |= kTreeShown;
            flags |= kTreeAltLabel;
            // Building and fortifying share mode 1; only the fortify value tells which of the two
            // is active.
            if (mode == 1 && fortify == 0) flags |= kTreeHighlighted;
            break;
        case 1: {
            if (landShown) flags |= kTreeShown;
            const bool active = mode == 1 && fortify == 1;
            if (active) flags |= kTreeHighlighted;
            // Without a followed fortress there is nothing to check, and the tool counts as
            // affordable.
            bool affordable = true;
            if (Fort* player = FollowedFort()) {
                // While the tool is active the fortress's pending cost counts, otherwise the
                // tuning's cost. The order is crystal, ore, rock. If one of them falls short, as
                // with 19 ore against a cost of 20, the reserve check has the last word.
                float cost[3];
                for (int r = 0; r < 3; ++r)
                    cost[r] = active ? player->pendingCost[r] : TheFortTuning().FortifiedHexCost(r);
                const bool covered = player->crystal >= cost[0] && player->ore >= cost[1] && player->rock >= cost[2];
                affordable = covered || CanAffordWithReserve(player, cost[0], cost[1], cost[2]);
            }
            if (affordable) flags |= kTreeAltLabel;
            break;
        }
        case 2:
            if (landShown) flags |= kTreeShown;
            flags |= kTreeAltLabel;
            if (mode == 2) flags |= kTreeHighlighted;
            break;
        default:
            // This tool ignores BuildListFilter and is shown under every filter.
            flags |= kTreeShown | kTreeAltLabel;
            if (mode == 4) flags |= kTreeHighlighted;
            break;
    }
    if (mode != 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

void FortBuildingEntryItem::OnInput(int32_t part, const uint8_t* event) {
    if (part != 0 || !event || ReadTreeEvent(event).code != kTreeEventPress) return;
    GameSound().PlaySoundKey(kFortItemClickSound);
    PlayerView* view = CurrentPlayerView;
    if (!view) return;
    // The modes 1, 1, 2 and 4 must agree with those Update tests for the highlight, which is not
    // set here. Only the first two tools touch fortify; the others leave its old value.
    switch (kind) {
        case 0: view->viewMode = 1, view->fortify = 0; break;
        case 1: view->viewMode = 1, view->fortify = 1; break;
        case 2: view->viewMode = 2; break;
        default: view->viewMode = 4; break;
    }
}

}  // namespace velmora
