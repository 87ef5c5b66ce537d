// The base of every entry of the in-game selection tree: the sibling and
// parent links, the per-item state (flags, alert, gauges, texts, the row's
// place on screen and the linked object's projected rectangle), the
// virtual operations with their base behaviour, and the routines that walk
// a subtree. Derived classes (forts, units, entries, controls) override
// the operations they need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

class ByteWriter;
class MenuTreeItem;
class SaveRefResolver;

// Item state bits.
enum MenuTreeFlag : uint32_t {
    kTreeEnabled = 0x1,
    kTreeDerived2 = 0x2,
    kTreeHasChildren = 0x4,
    kTreeExpanded = 0x8,
    kTreeHeadless = 0x10,
    kTreeAltLabel = 0x20,
    kTreeSecondaryHighlight = 0x40,
    kTreeHighlighted = 0x80,
    kTreeGauge = 0x100,
    kTreeTwoGauges = 0x200,
    kTreeDerived400 = 0x400,
    kTreeIconA = 0x1000,
    kTreeLabelAlertA = 0x2000,
    kTreeLabelAlertB = 0x4000,
    kTreeSecondColourSet = 0x8000,
    kTreeOnRadar = 0x10000,
    kTreeShown = 0x40000,
    kTreeIconB = 0x80000,
    kTreeStruck = 0x100000,
    kTreeDelete = 0x10000000,
};

// What a hit test found: the item (null for none) and the part hit: 0 the
// row's text box, 1 the expander box, 2 the linked object in the 3D view.
struct MenuTreeHit {
    MenuTreeItem* item = nullptr;
    int32_t spare = 0;
    int32_t part = 0;
};

struct TreePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Class codes written in front of each item's save record; the loader
// picks the class to create by them, so the numbers never change.
enum MenuTreeSaveTag : uint8_t {
    kTagMenuTreeItem = 0,
    kTagFortItem = 1,
    kTagFortBuildingListItem = 2,
    kTagUnitItem = 3,
    kTagMaintainedUnitItem = 4,
    kTagObjectEntryItem = 5,
    kTagCategoryItem = 6,
    kTagUnitTypeItem = 7,
    kTagFortBuildingEntryItem = 8,
    kTagSeparatorItem = 9,
    kTagJewelItem = 10,
    kTagCommandButtonItem = 11,
    kTagInfoButtonItem = 12,
};

// One row of the class table: the class, its type codes, its save tag.
struct MenuTreeClassRow {
    const char* className;
    int8_t typeCodes[4];  // -1 ends the list
    uint8_t saveTag;
};
inline constexpr int kMenuTreeClassCount = 13;
extern const MenuTreeClassRow kMenuTreeClasses[kMenuTreeClassCount];
// The save tag of a type code (-1 for an unknown code).
int32_t SaveTagForType(int32_t type);

inline constexpr size_t kTreeNameSize = 20;
inline constexpr size_t kTreeLabelSize = 134;

// The tag a root is made with: roots get only their links, all null.
struct MenuTreeRootTag {};

class MenuTreeItem {
public:
    // Linked in after prev (taking over its next), else as the parent's
    // first child, else left unlinked.
    MenuTreeItem(MenuTreeItem* parent, MenuTreeItem* prev);
    explicit MenuTreeItem(MenuTreeRootTag);
    virtual ~MenuTreeItem();
    MenuTreeItem(const MenuTreeItem&) = delete;
    MenuTreeItem& operator=(const MenuTreeItem&) = delete;

    // The operations in the order of the class's operation table.
    // Appends the item's saved record (its class part by its tag).
    virtual void Save(ByteWriter& out, SaveRefResolver& refs);
    virtual void PassValueDown(int32_t value);
    virtual int32_t Measure(int32_t y);
    virtual int32_t Draw(int32_t x, int32_t y);
    virtual void DrawPointerMarks(int32_t mode);
    virtual int32_t HitTest(int32_t x, int32_t y, int32_t px, int32_t py, MenuTreeHit* hit);
    virtual int32_t FindLine(int32_t x, int32_t y, int32_t* counter, int32_t mode, TreePoint* point);
    virtual void DrawConnector(int32_t x, int32_t yFrom, int32_t yTo, const uint8_t* colours, int32_t first);
    virtual void Select(int32_t toggle);
    virtual int32_t IsShown();
    virtual int32_t HitTestObject(int32_t px, int32_t py, MenuTreeHit* hit);
    virtual void DrawObjectMarks(int32_t mode, const ClipRect& clip);
    virtual int32_t ProjectObject(int32_t* rect, int32_t* size);
    virtual void SyncHighlight();
    virtual void Close();
    virtual void DrawTooltip();
    virtual void ShowTooltip();
    virtual void ClearHighlight(int32_t all);
    virtual void OnInput(int32_t part, const uint8_t* event);
    virtual void Update();
    virtual void Detach();
    virtual int32_t LinksObject(const void* object);
    virtual int32_t GetType();
    virtual int32_t GetSide();
    virtual char* GetName();
    virtual int32_t GetLinkedId();

    // Raises an alert on the item and, with propagate, on every ancestor.
    void SetAlert(int32_t priority, int32_t alertFlagsValue, uint8_t colourA, uint8_t colourB, int32_t propagate);

    // Subtree walks (not virtual).
    int32_t MeasureChildren(int32_t y);
    int32_t DrawChildren(int32_t x, int32_t y);
    void NumberSubtree(int32_t* counter);
    // The item's number, kept out of the numbers new items are given.
    void TakeId(int32_t value);
    int32_t HitTestChildren(int32_t px, int32_t py, MenuTreeHit* hit);
    int32_t HitTestButtonsInChildren(int32_t px, int32_t py, MenuTreeHit* hit);
    void ClearTreeHighlight(int32_t all);
    void CollapseAll();
    int32_t FindLineInChildren(int32_t* counter, int32_t mode, TreePoint* point);
    void SetFlags(int32_t recursive, uint32_t mask, uint32_t value);
    void ProjectSubtree();

    // Copies text into name or label, cut to fit and always terminated.
    void SetName(const char* text);
    void SetLabel(const char* text);

    // Both the enabled and the shown bit.
    bool Visible() const { return (flags & (kTreeEnabled | kTreeShown)) == (kTreeEnabled | kTreeShown); }
    // Children shown: has children, the expander bit and expanded.
    bool ChildrenShown() const {
        return firstChild && (flags & (kTreeHasChildren | kTreeExpanded)) == (kTreeHasChildren | kTreeExpanded);
    }
    bool HeadlessExpanded() const { return ChildrenShown() && (flags & kTreeHeadless); }
    MenuTreeItem* Root();
    // The row's text-box width at x (also stored in rowWidth).
    int32_t ComputeRowWidth(int32_t x);
    // The six colours of the item's row for its look.
    const uint8_t* RowColours() const;

    MenuTreeItem* prev = nullptr;
    MenuTreeItem* next = nullptr;
    MenuTreeItem* firstChild = nullptr;
    MenuTreeItem* parent = nullptr;
    int32_t id = 0;
    uint8_t alertColourA = 0;
    uint8_t alertColourB = 0;
    uint8_t alertFlags = 0;
    int8_t alertPriority = 0;
    uint8_t reserved = 0;
    uint32_t flags = 0;
    uint32_t derivedWord = 0;
    int32_t rowDirty = 0;
    uint8_t gaugeLevelA = 0;
    uint8_t gaugeLevelB = 0;
    uint8_t derivedByte = 0;
    int8_t side = -1;
    int8_t type = -1;
    uint8_t multiSelect = 0;
    uint8_t variant = 0;
    uint8_t gaugeColourA = 0;
    uint8_t gaugeColourB = 0;
    uint8_t textWidth = 0;
    char name[kTreeNameSize] = {};
    char label[kTreeLabelSize] = {};
    int16_t rowX = 0;
    int16_t rowY = 0;
    int16_t rowWidth = 0;
    int16_t rowHeight = 0;
    const ClipRect* clip = nullptr;
    int32_t clipIndex = 0;
    int32_t projected = 0;
    int32_t projRect[4] = {};
    int32_t projSize = 0;
    int32_t derivedId = -1;
};

// Items made by the item constructor and not yet deleted (roots are not
// counted): lets owners be checked to delete theirs.
int32_t MenuTreeItemsAlive();

// The marks DrawObjectMarks draws for a projected size: the first corner
// bracket sprite (4n + 3, n clamped to 0..12) and the gauge sprite (55 + m,
// m clamped to 0..4).
struct ObjectMarkSprites {
    int32_t cornerFirst = 0;
    int32_t gaugeSprite = 0;
    int32_t m = 0;
};
ObjectMarkSprites ObjectMarkSpritesForSize(int32_t projSize);
// The sheet offset of a gauge frame in the gauge sprite's grid, level and
// colour set clamped to 0..12 and 0..3.
TreePoint GaugeFrameOffset(int32_t level, int32_t colourSet, int32_t width, int32_t height);

}  // namespace velmora
