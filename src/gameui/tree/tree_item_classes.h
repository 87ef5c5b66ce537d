// The entry rows of the selection tree: fortresses with their building
// lists, units and their categories, rebuild orders, buildable types,
// ground objects and separators, and the controls that are items too
// (auto-target jewels, command buttons, info buttons).
#pragma once

#include <cstdint>

#include "gameui/tree/menu_tree_item.h"

namespace velmora {

struct Fort;
struct FortUnit;
struct WorldObject;
struct UnitType;

// ---- fortresses ----

// A fortress's row: its type is its group (1 the followed fortress, 2
// another team's, 4 one of the player's team). It detects its fortress and
// the fortress's launched objects, raises the sighting alert, keeps the
// health gauge and lists the units under category nodes.
class FortItem : public MenuTreeItem {
public:
    FortItem(Fort* linked, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    ~FortItem() override;
    void Select(int32_t toggle) override;
    void DrawObjectMarks(int32_t mode, const ClipRect& clip) override;
    int32_t ProjectObject(int32_t* rect, int32_t* size) override;
    void ClearHighlight(int32_t all) override;
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    void Detach() override;
    int32_t LinksObject(const void* object) override { return object && object == fort ? 1 : 0; }

    // One point of the fortress (its centre, isFort set, or a launched
    // object): 1 when detected; squaredDistance receives d^2 to the
    // player's fortress (0 when not computed).
    int32_t DetectPoint(float x, float z, int32_t isFort, float* squaredDistance);

    Fort* fort;
    float hitPointsSum = 0.0f;
    float hitPointsMax = 0.0f;

private:
    void DetectAll(float x, float z);
    void UpdateGauge(bool commandUnitApart);
};

// "FORT BUILDING LIST": the buildable unit types by category and the four
// land tools. slot 0 the normal list, 1 the builder's.
class FortBuildingListItem : public MenuTreeItem {
public:
    FortBuildingListItem(Fort* linked, int32_t listSlot, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    ~FortBuildingListItem() override;
    void Update() override;
    void Detach() override;
    void AddUnitType(int32_t typeIndex);

    Fort* fort;
    int32_t slot;
    float techLimit = 0.0f;
};

// One land tool of the building list: 0 BUILD LAND, 1 FORTIFY LAND, 2
// DESTROY LAND, 3 REMOVE UNIT.
class FortBuildingEntryItem : public MenuTreeItem {
public:
    FortBuildingEntryItem(int32_t entryKind, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    int32_t kind;
};

// The unit types a fortress side is not offered (indexed by the side byte;
// a side outside 0..3 excludes nothing).
uint8_t SideExclusionMask(int32_t sideByte);

// ---- units ----

class UnitItem : public MenuTreeItem {
public:
    UnitItem(FortUnit* linked, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    ~UnitItem() override;
    void PassValueDown(int32_t value) override;
    int32_t ProjectObject(int32_t* rect, int32_t* size) override;
    void SyncHighlight() override;
    void Update() override;
    void Detach() override;
    int32_t LinksObject(const void* object) override { return object && object == unit ? 1 : 0; }
    int32_t GetLinkedId() override { return typeIndex; }

    Fort* fort = nullptr;
    FortUnit* unit;
    float shownHitPoints = 0.0f;
    float shownMaxHitPoints = 0.0f;
    float shownEnergy = 0.0f;
    float shownCapacity = 0.0f;
    int32_t typeIndex = -1;

private:
    void UpdateSecondGauge(const UnitType& type);
};

// The entry of a rebuild order (a maintained unit the fortress lost).
class MaintainedUnitItem : public MenuTreeItem {
public:
    MaintainedUnitItem(Fort* linked, int32_t recordIndex, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    ~MaintainedUnitItem() override;
    void Select(int32_t toggle) override;
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    void Detach() override {}
    int32_t GetLinkedId() override;

    // Whether the entry's fortress and record are still there: the parent
    // row links the fortress and the index is below its record count.
    bool RecordValid();

    int32_t record;
    Fort* fort;
};

// A category node: units (type 10, side the category 0..6) or a ground
// group (type 3, 5 or 6).
class CategoryItem : public MenuTreeItem {
public:
    CategoryItem(int32_t local, int32_t category, int32_t kind, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    void Update() override;
};

// A buildable unit type of the building list.
class UnitTypeItem : public MenuTreeItem {
public:
    UnitTypeItem(int32_t unitTypeIndex, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    int32_t GetLinkedId() override { return typeIndex; }
    int32_t typeIndex;
};

// The category names by category 0..7.
extern const char* const kUnitCategoryNames[8];
// A unit type's category (its category byte AND 7).
int32_t UnitCategory(const UnitType& type);
// The name a row shows for a unit type: the short one at width 320.
const char* UnitRowName(const UnitType& type, bool longName);
// The tech level of a row's linked type (by GetLinkedId); a huge value for
// an id outside the type table, so such rows sort last.
float LinkedTechLevel(MenuTreeItem* item);

// Adds a unit's row under its category of the fortress row (made when
// missing); null for a category-0 unit or without a row.
MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortItem, FortUnit* unit);
// Adds the entry of rebuild order index under the fortress row.
MenuTreeItem* AddMaintainedUnitEntry(MenuTreeItem* fortItem, Fort* fort, int32_t recordIndex);

// ---- ground objects and separators ----

class ObjectEntryItem : public MenuTreeItem {
public:
    ObjectEntryItem(WorldObject* linked, MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    ~ObjectEntryItem() override;
    int32_t HitTestObject(int32_t px, int32_t py, MenuTreeHit* hit) override;
    void DrawObjectMarks(int32_t mode, const ClipRect& clip) override;
    int32_t ProjectObject(int32_t* rect, int32_t* size) override;
    void Update() override;
    void Detach() override;
    int32_t LinksObject(const void* object) override { return object && object == this->object ? 1 : 0; }
    WorldObject* object;
};

class SeparatorItem : public MenuTreeItem {
public:
    SeparatorItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem);
    int32_t Measure(int32_t y) override;
    int32_t Draw(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit) override;
    int32_t FindLine(int32_t x, int32_t y, int32_t* counter, int32_t mode, TreePoint* point) override;
    void Update() override;
};

// The ground groups' names by code (3, 5, 6); null for another code.
const char* GroundGroupName(int32_t group);

// The marks of an entry's object in the 3D view for its projected size:
// the first corner sprite (4n + 3, n = (size - 6) / 4 clamped to 0..12) and
// the gauge grid (55 + m, m = (size - 6) / 8 clamped to 0..4).
ObjectMarkSprites EntryMarkSpritesForSize(int32_t projSize);

// ---- controls ----

// What the fort and object rows show (0 ALL, 1 PLAYER UNITS, 2 FRIENDLY
// UNITS, 3 ENEMY UNITS, 4 FLOATSTONE) and what the building list shows (0
// ALL, 1 UNITS, 2 LAND).
extern int32_t TreeFilter;
extern int32_t BuildListFilter;
extern const char* const kTreeFilterNames[5];
extern const char* const kBuildListFilterNames[3];
// The held camera move of a pressed camera button (0 none).
extern uint32_t HeldCameraMove;
// The information panel's more-fields page: active, page index, and
// whether the last page is shown.
struct MoreFieldsState {
    int32_t active = 0;
    int32_t page = 0;
    int32_t lastPage = 0;
};
extern MoreFieldsState MoreFieldsPage;
// The navigation distance the goals panel shows (km) and the last tenth
// shown.
extern float NavDistanceKm;


class JewelItem : public MenuTreeItem {
public:
    JewelItem(int32_t jewelValue, MenuTreeItem* parentItem);
    int32_t Draw(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit) override;
    int32_t IsShown() override { return 1; }
    void DrawPointerMarks(int32_t) override {}
    void DrawObjectMarks(int32_t, const ClipRect&) override {}
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    int32_t value;
};

class CommandButtonItem : public MenuTreeItem {
public:
    CommandButtonItem(int32_t buttonIndex, MenuTreeItem* parentItem);
    int32_t Draw(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit) override;
    int32_t IsShown() override { return 1; }
    void DrawPointerMarks(int32_t) override {}
    void DrawObjectMarks(int32_t, const ClipRect&) override {}
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    int32_t index;
    int32_t labelChanged = 0;

private:
    void SetOn(bool on, const char* onLabel, const char* offLabel);
    void UpdateNavigation();
};

class InfoButtonItem : public MenuTreeItem {
public:
    // fixed places button 0 at the builder's fixed point.
    InfoButtonItem(int32_t buttonIndex, MenuTreeItem* parentItem, int32_t fixed = 0);
    int32_t Draw(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit) override;
    int32_t IsShown() override { return int32_t(flags & kTreeEnabled); }
    void DrawPointerMarks(int32_t) override {}
    void DrawObjectMarks(int32_t, const ClipRect&) override {}
    void OnInput(int32_t part, const uint8_t* event) override;
    void Update() override;
    void Close() override;
    // The label the button shows now (the open halves read YES and NO).
    const char* CurrentLabel();
    int32_t index;
    int32_t open = 0;
    int32_t fixedPosition = 0;
    // The label last drawn: the redraw key holds only its first letter, and
    // two labels may share it (script buttons).
    char drawnLabel[40] = {};
};

// Before the information buttons of the root draw: a button still shown
// as drawn though it is no longer enabled (the selection changed) is
// painted over with the panel under it, and the enabled ones draw anew
// (one may share its place). A button not enabled is not drawn, and
// nothing else paints over its place.
void EraseVanishedInfoButtons(MenuTreeItem* root);

inline constexpr int kJewelCount = 9;
extern const char* const kJewelLabels[kJewelCount];
inline constexpr int kCommandButtonCount = 21;
// A command button's label at creation and its base sprite.
const char* CommandButtonLabel(int32_t index);
int32_t CommandButtonSprite(int32_t index);

}  // namespace velmora
