/*
 * Builds and refreshes the menu tree rows for units, for a fortress's build orders, for the
 * categories that group them and for the unit types on offer. The two Add functions find or create
 * the category node under a fortress row and insert the new row in sorted order. After that, the
 * Update methods recompute flags and gauges from the game objects, and a row that has lost its
 * object or its children marks itself with kTreeDelete. Highlighted unit and build order rows also
 * add themselves to the shared TreeSelection, while clicks write back to the unit, the fortress or
 * the player view.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "game/camera_requests.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "unit/unit_groups.h"

namespace velmora {

namespace {

constexpr int kClickSound = 156;
constexpr int kRefusedSound = 12;
constexpr uint32_t kForeignUnitFlags = 0x40123;
// Differs from kOwnUnitFlags only by bit 0x800, which is kAutoTarget: only these rows carry a
// target search mode.
constexpr uint32_t kAttackUnitFlags = 0x40F23;
constexpr uint32_t kOwnUnitFlags = 0x40723;
constexpr uint32_t kEntryFlags = 0x48001;
constexpr uint32_t kAutoTarget = 0x800;
constexpr uint32_t kTypeRowFlags = 0x23;
constexpr uint32_t kRebuildDelayMs = 12000;
constexpr uint32_t kOrderWaiting = 0x1;
constexpr uint32_t kOrderBlocked = 0x2;
// Display flags of a unit type.
constexpr uint32_t kShowsEnergy = 0x2;
constexpr uint32_t kChargeUnit = 0x4;
constexpr uint32_t kShowsSupply = 0x8;
constexpr uint32_t kBonusEnergyUnit = 0x40;
constexpr uint32_t kActivationA = 0x800000;

// The width is kept in one byte, so it is clamped first: 300 pixels is stored as 255, where a bare
// cast would give 44.
void SetTextWidth(MenuTreeItem& item) { item.textWidth = uint8_t(std::clamp(GetTextWidth(0, item.name), 0, 255)); }

bool SmallLayout() { return CurrentGuiLayout && CurrentGuiLayout->width == 320; }

// The type-table row of a type record (-1 for one outside the table).
int32_t TypeRow(const UnitType* type) {
    const UnitType* first = UnitTypeAt(0);
    if (!type || !first || type < first || type >= first + kUnitTypeCount) return -1;
    return int32_t(type - first);
}

// The category node of c under a fortress row, made (with local) in its
// sorted place when missing; created reports a new one.
MenuTreeItem* CategoryNode(MenuTreeItem* fortItem, int32_t c, int32_t local, int32_t team, bool* created) {
    // Type 10 children are expected in ascending order of side, and children of other types are
    // stepped over. With categories 1 and 4 present, a request for 3 stops at 4 and inserts behind
    // the node of 1.
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = fortItem->firstChild; child; child = child->next) {
        if (child->GetType() == 10) {
            if (child->side == c) {
                *created = false;
                return child;
            }
            if (child->side > c) break;
        }
        prev = child;
    }
    *created = true;
    return new CategoryItem(local, c, team, fortItem, prev);
}

}  // namespace

const char* const kUnitCategoryNames[8] = {"COMMAND TOWER",  "ATTACK UNITS",     "ENERGY UNITS", "MOVEMENT UNITS",
                                           "DEFENSE UNITS",  "TECNOMAGIC UNITS", "OTHER UNITS",  "GROUND UNITS"};

// The mask keeps the result in 0 to 7, the index range of kUnitCategoryNames.
int32_t UnitCategory(const UnitType& type) { return type.category & 7; }

// Name variant 1 is used only on a layout 320 wide, and only when the caller did not ask for the
// long name.
const char* UnitRowName(const UnitType& type, bool longName) {
    return UnitTypeName(type, longName || !SmallLayout() ? 0 : 1);
}

// An item whose linked id gives no type counts as 1e30, so the scan in AddUnitToMenuTree stops in
// front of it.
float LinkedTechLevel(MenuTreeItem* item) {
    const UnitType* t = UnitTypeAt(item->GetLinkedId());
    return t ? t->techLevel : 1e30f;
}

// Returns the new row, or null when an argument or the unit's type is missing. Units of category 0
// get no row either.
MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortItem, FortUnit* unit) {
    if (!fortItem || !unit || !unit->type) return nullptr;
    NewItemClipIndex = 1;
    const UnitType& t = *unit->type;
    const int32_t c = UnitCategory(t);
    if (c == 0) return nullptr;
    const char* name = UnitRowName(t, false);
    const int32_t local = unit->fort && unit->fort == FollowedFort() ? 1 : 0;
    const int32_t team = unit->fort ? int32_t(unit->fort->team) : -1;
    bool created = false;
    MenuTreeItem* node = CategoryNode(fortItem, c, local, team, &created);
    // A node made just now has no children, so there is nothing to sort against.
    if (created) return new UnitItem(unit, node, nullptr);
    MenuTreeItem* prev = nullptr;
    // Sorted by tech level, then by name. Among (1, Z), (2, A) and (3, C), a new (2, B) goes
    // behind (2, A). A full tie does not stop the scan, so equal units stay in the order they were
    // added.
    for (MenuTreeItem* child = node->firstChild; child; child = child->next) {
        const float tech = LinkedTechLevel(child);
        if (tech > t.techLevel || (tech == t.techLevel && std::strcmp(child->name, name) > 0)) break;
        prev = child;
    }
    return new UnitItem(unit, node, prev);
}

MenuTreeItem* AddMaintainedUnitEntry(MenuTreeItem* fortItem, Fort* fort, int32_t recordIndex) {
    // The index is checked against the smaller of count and capacity, so a count above the
    // capacity cannot lead past the array.
    if (!fortItem || !fort || recordIndex < 0 || recordIndex >= std::min(fort->buildOrderCount, kFortBuildOrderCapacity))
        return nullptr;
    const UnitType* t = fort->buildOrders[recordIndex].type;
    if (!t) return nullptr;
    NewItemClipIndex = 1;
    const int32_t c = UnitCategory(*t);
    const char* name = UnitRowName(*t, true);
    bool created = false;
    MenuTreeItem* node = CategoryNode(fortItem, c, fortItem->multiSelect, int32_t(fort->team), &created);
    if (created) return new MaintainedUnitItem(fort, recordIndex, node, nullptr);
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = node->firstChild; child; child = child->next) {
        const float tech = LinkedTechLevel(child);
        // A higher tech level stops the scan only at another build order row (type 9); unit rows
        // are passed. With unit rows at 1 and 3 and an order at 4, a new order of level 2 lands
        // behind the unit of level 3. The name tie-break below applies to both kinds.
        if (child->GetType() == 9 && tech > t->techLevel) break;
        if (tech == t->techLevel && std::strcmp(child->name, name) > 0) break;
        prev = child;
    }
    return new MaintainedUnitItem(fort, recordIndex, node, prev);
}

// ---- UnitItem ----

UnitItem::UnitItem(FortUnit* linked, MenuTreeItem* parentItem, MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), unit(linked) {
    type = 8;
    // A row without a typed unit gets no name, flags or back link.
    if (!linked || !linked->type) return;
    fort = linked->fort;
    typeIndex = linked->typeIndex;
    const UnitType& t = *linked->type;
    const int32_t c = UnitCategory(t);
    side = int8_t(c);
    if (!fort || fort != FollowedFort()) {
        flags = kForeignUnitFlags;
        variant = fort && fort->team == LocalTeam() ? 1 : 0;
    } else {
        flags = c == 1 ? kAttackUnitFlags : kOwnUnitFlags;
        if (c == 1) derivedByte = uint8_t(linked->targetSearchMode);
        multiSelect = 1;
        variant = 1;
        // A type with neither display flag falls into the last branch of UpdateSecondGauge, which
        // has no value to show, so the bit for two gauges is dropped.
        if (!(t.weaponFlags & (kShowsEnergy | kShowsSupply))) flags &= ~uint32_t(kTreeTwoGauges);
    }
    SetName(UnitRowName(t, false));
    SetTextWidth(*this);
    linked->treeNode = this;
    // Runs last because it works from the unit and the flags set above; the row then has its gauge
    // values from the start.
    Update();
}

// The back link is cleared only while it still names this row, so a newer row that has taken over
// the unit keeps its link.
UnitItem::~UnitItem() {
    if (unit && unit->treeNode == this) unit->treeNode = nullptr;
}

// Cuts the row off from its unit without deleting the row: the next Update finds no unit and sets
// kTreeDelete.
void UnitItem::Detach() {
    if (unit && unit->treeNode == this) unit->treeNode = nullptr;
    unit = nullptr;
}

// Gives a screen rectangle only for a unit that is marked in some way: its row is highlighted or
// under the pointer, or the unit itself is picked in the view. Otherwise it returns 0 and leaves
// rect and size untouched.
int32_t UnitItem::ProjectObject(int32_t* rect, int32_t* size) {
    if (!unit) return 0;
    const Fort* player = FollowedFort();
    const bool pointed = player && player->pickedUnit == unit;
    const bool marked = (flags & (kTreeSecondaryHighlight | kTreeHighlighted)) || CurrentTreeHit.item == this || pointed;
    return marked ? unit->UpdateScreenRect(rect, size) : 0;
}

// Picks the source of the second gauge by the type's display flags, energy before supply, and
// works on local copies of level and colour so that the old values can be compared at the end.
void UnitItem::UpdateSecondGauge(const UnitType& t) {
    const uint32_t display = t.weaponFlags;
    int32_t level = gaugeLevelB;
    uint8_t colour = gaugeColourB;
    if (display & kShowsEnergy) {
        const float e = unit->energyLevel;
        // The unit's stored bonus: the absorbed damage its next energy
        // distribution turns into generation.
        const float bonus = unit->absorbedDamage;
        const float capacity = t.energyCapacity[0];
        // Anything within one unit of the capacity counts as full: with 60 stored, a bonus of 39.5
        // and a capacity of 100, the sum 100.5 is not below 100, so 100 is shown.
        const float shown = e + bonus + 1.0f < capacity ? e + bonus : capacity;
        shownEnergy = shown;
        shownCapacity = capacity;
        level = CappedGaugeLevel(shown, capacity, e != 0.0f);
        // Step 12 is reserved for a full gauge. A value of 98.5 out of 100 that comes back as 12
        // is lowered to 11.
        if (level >= 12) level = shown >= capacity ? 12 : 11;
        // The unit's full energy; the type's energy per shot is its charge
        // factor.
        const float full = unit->energyCapacity;
        const float chargeFactor = t.energyPerShot[0];
        if (display & kChargeUnit) {
            const float threshold = unit->shotEnergyThreshold;
            const bool ready = (unit->stateFlags & kUnitStateBuilt) != 0;
            const bool charged = unit->weaponCharge >= unit->chargePerShot;
            // Its pending work: the fire latch its trigger sets once charged.
            const uint32_t work = unit->fireLatch;
            const uint8_t waiting = work ? 3 : 2;
            if (chargeFactor != 0.0f) {
                // Types with kActivationA need no fire latch to count as ready. Once ready, a
                // threshold of 50 and a full energy of 200 give colour 0 at 120, which is over
                // twice the threshold, and colour 1 at 80.
                const bool notReady = e < threshold || !charged || !ready || (work == 0 && !(display & kActivationA));
                colour = notReady ? waiting : (e > 2.0f * threshold || e >= full ? 0 : 1);
            } else {
                // With no energy per shot the threshold plays no part: the unit must hold its full
                // energy, and colour 0 also needs the fire latch.
                const bool notReady = e < full || !charged || !ready;
                colour = notReady ? waiting : (work ? 0 : 2);
            }
        } else if (display & kBonusEnergyUnit) {
            // Measured against the unit's own full energy, not the type's capacity used above, so
            // level 12 is set here explicitly to match the colour.
            if (bonus + e + 1.0f < full) {
                colour = 3;
            } else {
                colour = 0;
                level = 12;
            }
        } else {
            colour = GaugeColourForLevel(gaugeLevelB);
        }
    } else if (display & kShowsSupply) {
        // The fortress's supply and demand of the unit's energy group, x 10.
        const UnitSupply values = GetUnitSupply(*unit);
        const float supply = values.supply * 10.0f, demand = values.demand * 10.0f;
        shownEnergy = supply;
        shownCapacity = demand;
        // No demand shows a full gauge, which avoids a ratio to zero. For the colour, a demand of
        // 100 gives 0 at a supply of 100, 1 at 60 and 2 at 40.
        level = demand == 0.0f ? 12 : CappedGaugeLevel(supply, demand, false);
        colour = demand <= supply ? 0 : (2.0f * supply < demand ? 2 : 1);
        // Busy: still growing (under construction, or a unit placed
        // complete that counts its build time up).
        if (unit->underConstruction || unit->complete) colour = 3;
    } else {
        level = 0;
        colour = 3;
    }
    // Must come before the new values are stored, as it compares them with the old ones to decide
    // whether the row needs redrawing.
    if (uint8_t(level) != gaugeLevelB || colour != gaugeColourB) rowDirty = -1;
    gaugeLevelB = uint8_t(std::clamp(level, 0, 12));
    gaugeColourB = colour;
}

void UnitItem::Update() {
    FlashAlert(*this);
    if ((flags & kTreeDerived2) && unit && unit->type) {
        const UnitType& t = *unit->type;
        shownHitPoints = unit->hitPoints;
        shownMaxHitPoints = t.maxHitPoints;
        // Multiplying by the stored inverse gives the fraction of full health, hence the capacity
        // of 1.0: 50 of 200 hit points is 0.25.
        const uint8_t level =
            uint8_t(CappedGaugeLevel(unit->hitPoints * unit->inverseMaxHitPoints, 1.0f, unit->hitPoints != 0.0f));
        const uint8_t colour = GaugeColourForLevel(level);
        if (level != gaugeLevelA || colour != gaugeColourA) rowDirty = -1;
        gaugeLevelA = level;
        gaugeColourA = colour;
        UpdateSecondGauge(t);
        if (flags & kAutoTarget) derivedByte = uint8_t(unit->targetSearchMode);
        if ((flags & kTreeDerived400) && (unit->stateFlags & kUnitStateNeedsRepair))
            flags |= kTreeIconA;
        else
            flags &= ~uint32_t(kTreeIconA);
    }
    // A unit selected in the 3D view (a click, a drag, Ctrl+A, a group
    // key) is highlighted in its row, as a row selected in the tree selects
    // its unit (SyncHighlight): one selection, which the jewels, the info
    // buttons and the panels read. Ctrl+A shaded every unit in the view
    // while the rows stayed plain, the jewels grey and a click on one did
    // nothing.
    if (unit) {
        if (unit->selection & kUnitSelected)
            flags |= kTreeHighlighted;
        else
            flags &= ~uint32_t(kTreeHighlighted);
    }
    if (flags & kTreeHighlighted) {
        ++TreeSelection.selectedCount;
        if (!TreeSelection.selectedUnit) TreeSelection.selectedUnit = this;
        if (flags & kAutoTarget) {
            // A selectionId of -1 means no highlighted row has reported a mode yet. Rows with
            // modes 1, 1 and 3 leave selectionId at 1 and set mixedSettings at the third.
            if (TreeSelection.selectionId == -1)
                TreeSelection.selectionId = derivedByte;
            else if (TreeSelection.selectionId != derivedByte)
                TreeSelection.mixedSettings = 1;
        }
    }
    // A row whose unit is gone leaves (also one whose fortress row took
    // its gauge bit away).
    if (!unit) flags |= kTreeDelete;
    if (CameraCommandMode() == 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

// Sets the target search mode of highlighted rows that have one. Row and unit are changed
// together, because Update copies the unit's mode back into the row.
void UnitItem::PassValueDown(int32_t value) {
    if ((flags & kTreeHighlighted) && (flags & kAutoTarget)) {
        derivedByte = uint8_t(value);
        if (unit) unit->SetAutoTarget(uint32_t(value));
    }
    MenuTreeItem::PassValueDown(value);
}

// Carries the row's highlight to the unit, the reverse of what Update does. After a change of
// kTreeHighlighted on a row this has to run before the next Update, which would otherwise restore
// the flag from the unit's old selection.
void UnitItem::SyncHighlight() {
    if (!unit) return;
    if (flags & kTreeHighlighted)
        unit->selection |= kUnitSelected;
    else
        unit->selection &= ~uint32_t(kUnitSelected | kUnitHovered);
}

// ---- MaintainedUnitItem ----

MaintainedUnitItem::MaintainedUnitItem(Fort* linked, int32_t recordIndex, MenuTreeItem* parentItem,
                                       MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), record(recordIndex), fort(linked) {
    type = 9;
    flags = kEntryFlags;
    derivedByte = 255;
    multiSelect = 1;
    variant = 1;
    if (RecordValid()) {
        const UnitType* t = fort->buildOrders[record].type;
        if (t) {
            side = int8_t(UnitCategory(*t));
            SetName(UnitRowName(*t, true));
        }
    }
    SetTextWidth(*this);
    Update();
}

MaintainedUnitItem::~MaintainedUnitItem() {
    // Clears the marker only if it names this row, so that another row made for the same record
    // keeps its own.
    if (RecordValid() && fort->buildOrders[record].marker == this) fort->buildOrders[record].marker = nullptr;
}

bool MaintainedUnitItem::RecordValid() {
    if (!fort || record < 0 || record >= std::min(fort->buildOrderCount, kFortBuildOrderCapacity)) return false;
    // The fortress row above links this fortress (the category node's
    // parent): otherwise the fortress may be gone.
    MenuTreeItem* row = parent ? parent->parent : nullptr;
    return row && row->LinksObject(fort);
}

// The id is the row in the type table, which lets LinkedTechLevel sort build orders and units by
// the same measure.
int32_t MaintainedUnitItem::GetLinkedId() {
    if (!RecordValid()) return -1;
    return TypeRow(fort->buildOrders[record].type);
}

void MaintainedUnitItem::Update() {
    if (!RecordValid()) {
        flags |= kTreeDelete;
        return;
    }
    // These marks are worked out afresh on each pass, so an entry loses its strike as soon as the
    // cause is gone.
    flags &= ~uint32_t(kTreeStruck | kTreeLabelAlertA | kTreeLabelAlertB);
    FlashAlert(*this);
    if (!fort->buildQueueEnabled) {
        const FortBuildOrder& order = fort->buildOrders[record];
        // An entry stays struck for 12 seconds after its last attempt: tried at 50000, it is
        // struck at 61999 and free again at 62000, if nothing else holds it back.
        bool struck = !order.type || !CanAffordUnit(fort, order.type) || (order.flags & kOrderBlocked) ||
                      TreeGameTime() - order.lastAttemptTime < kRebuildDelayMs;
        // One order that is waiting and not blocked strikes the entries that are not waiting
        // themselves. The waiting order skips this test and stays available.
        if (!struck && !(order.flags & kOrderWaiting)) {
            const int32_t count = std::min(fort->buildOrderCount, kFortBuildOrderCapacity);
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t f = fort->buildOrders[i].flags;
                if ((f & kOrderWaiting) && !(f & kOrderBlocked)) struck = true;
            }
        }
        if (struck) flags |= kTreeStruck;
    }
    if (flags & kTreeHighlighted) {
        ++TreeSelection.selectedCount;
        if (!TreeSelection.selectedEntry) TreeSelection.selectedEntry = this;
    }
    if (CameraCommandMode() == 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

void MaintainedUnitItem::Select(int32_t) {
    // The clearing comes first, since it starts at the root and could take this row's new
    // highlight away again.
    Root()->ClearHighlight(1);
    flags |= kTreeHighlighted;
    CloseInfoPopups();
    TreeStatsFlag = 0;
}

// A press selects the entry. An order event hands its record index to the fortress through
// chosenBuildOrder, unless the last Update left the row struck, in which case only the refusal
// sound plays.
void MaintainedUnitItem::OnInput(int32_t, const uint8_t* event) {
    if (!event || !RecordValid()) return;
    if (ReadTreeEvent(event).code == kTreeEventPress) {
        GameSound().PlaySoundKey(kClickSound);
        Select(0);
    } else if (ReadTreeEvent(event).code == kTreeEventOrder) {
        if (flags & kTreeStruck)
            GameSound().PlaySoundKey(kRefusedSound);
        else
            fort->chosenBuildOrder = record;
    }
}

// ---- CategoryItem ----

CategoryItem::CategoryItem(int32_t local, int32_t category, int32_t kind, MenuTreeItem* parentItem,
                           MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem) {
    // Category 7 rows do not get type 10. Their type follows kind: 5 and 6 are kept and any other
    // value becomes 3, and the name is then looked up by that type.
    if (category == 7) {
        type = int8_t(kind == 6 ? 6 : kind == 5 ? 5 : 3);
        side = 7;
        flags = 0x37;
        SetName(GroundGroupName(type));
    } else {
        // Clamped because it indexes the name table; index 7 is handled by the branch above.
        const int32_t c = std::clamp(category, 0, 6);
        type = 10;
        side = int8_t(c);
        flags = local ? 0x3F : 0x37;
        multiSelect = local ? 1 : 0;
        SetName(kUnitCategoryNames[c]);
    }
    SetTextWidth(*this);
}

// A category lives only as long as it has children: once the last one is gone it marks itself for
// deletion and skips the rest of the update.
void CategoryItem::Update() {
    if (!firstChild) {
        flags |= kTreeDelete;
        return;
    }
    flags &= ~uint32_t(kTreeEnabled | kTreeAltLabel | kTreeShown);
    for (MenuTreeItem* child = firstChild; child; child = child->next) {
        // One visible child is enough to show and enable the category, so the search ends there.
        // With none visible the bits cleared above stay off.
        if (child->Visible()) {
            flags |= kTreeShown | kTreeEnabled;
            if (child->flags & kTreeAltLabel) flags |= kTreeAltLabel;
            break;
        }
    }
    if (CameraCommandMode() == 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

// ---- UnitTypeItem ----

UnitTypeItem::UnitTypeItem(int32_t unitTypeIndex, MenuTreeItem* parentItem, MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), typeIndex(unitTypeIndex) {
    type = 11;
    flags = kTypeRowFlags;
    multiSelect = 1;
    variant = 1;
    // An index without a type leaves the row without a name.
    if (const UnitType* t = UnitTypeAt(unitTypeIndex)) {
        side = int8_t(UnitCategory(*t));
        SetName(UnitRowName(*t, false));
    }
    SetTextWidth(*this);
}

void UnitTypeItem::Update() {
    flags &= ~uint32_t(kTreeAltLabel | kTreeShown);
    if (BuildListFilter == 0 || BuildListFilter == 1) flags |= kTreeShown;
    if (Fort* player = FollowedFort()) {
        const PlayerView* view = CurrentPlayerView;
        const uint32_t category = view->currentCategory;
        // The highlight mirrors the player view instead of being set by the click. The check for a
        // category below 7 comes first because it guards the index into selectedTypes.
        const bool chosen = category < 7 && int32_t(view->selectedTypes[category]) == typeIndex;
        if (view->viewMode == 3 && chosen)
            flags |= kTreeHighlighted;
        else
            flags &= ~uint32_t(kTreeHighlighted);
        if (const UnitType* t = UnitTypeAt(typeIndex); t && CanAffordUnit(player, t)) flags |= kTreeAltLabel;
    }
    // The test is the reverse of the one in the other rows here: type rows go through
    // NoteFlagChanges in the nonzero command modes.
    if (CameraCommandMode() != 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

// A press on part 0 switches the view to mode 3 and records the type as the current choice; the
// next Update turns that into the highlight.
void UnitTypeItem::OnInput(int32_t part, const uint8_t* event) {
    if (part != 0 || !event || ReadTreeEvent(event).code != kTreeEventPress) return;
    GameSound().PlaySoundKey(kClickSound);
    PlayerView* view = CurrentPlayerView;
    if (!view) return;
    view->viewMode = 3;
    const UnitType* t = UnitTypeAt(typeIndex);
    const int32_t c = t ? UnitCategory(*t) : 6;
    // Must precede the write to selectedTypes, which is indexed by currentCategory. A type of
    // category 2 switches to 2 and is stored there. One of category 6 or 7 leaves the current
    // category alone, so with 3 current it is stored under 3.
    if (c < 6) view->currentCategory = uint32_t(c);
    if (typeIndex >= 0 && typeIndex < kUnitTypeCount && view->currentCategory < 7)
        view->selectedTypes[view->currentCategory] = uint32_t(typeIndex);
}

}  // namespace velmora
