/*
 * Implements two kinds of tree row: one stands for a world object, the other is a thin dividing
 * line. An object row and its object point at each other, and the destructor and Detach undo that
 * link. The row's Update works out from radar range, line of sight and the filter whether it is
 * enabled and shown, and its hit test goes by those flags. A separator's Update looks at its
 * neighbours' visibility instead.
 */
#include <algorithm>
#include <cstdint>

#include "fort/fort.h"
#include "game/camera_requests.h"
#include "game/player_view.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "gameui/radar/radar.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "world/world_model.h"
#include "world/world_screen.h"

namespace velmora {

namespace {
constexpr uint32_t kRadarBit = 0x10000;
constexpr uint32_t kEntryDetectedFlags = 0x30000;
constexpr uint32_t kEntryCloseFlags = 0x123;
constexpr float kFloatstoneSightRaise = 30.0f;
// Three drawn lines and one row left empty.
constexpr int32_t kSeparatorHeight = 4;
constexpr int32_t kSeparatorLength = 125;
}  // namespace

// Gives null for any other group, so the result needs a test before it is used as text.
const char* GroundGroupName(int32_t group) {
    switch (group) {
        case 3: return "ENEMY GROUND";
        case 5: return "FRIENDLY GROUND";
        case 6: return "FLOATSTONE";
        default: return nullptr;
    }
}

// ---- ObjectEntryItem ----

ObjectEntryItem::ObjectEntryItem(WorldObject* linked, MenuTreeItem* parentItem, MenuTreeItem* prevItem)
    : MenuTreeItem(parentItem, prevItem), object(linked) {
    side = 7;
    flags = 0;
    // A row built without an object gets no type here and is marked for deletion by its first
    // Update.
    if (!linked) return;
    // Ore is tested before the team, so an ore object gets type 15 whichever team it carries.
    if (WorldObjectCategory(*linked) == kCategoryOre) {
        type = 15;
    } else if (uint32_t(linked->team) == LocalTeam()) {
        type = 13;
        variant = 1;
    } else {
        type = 14;
        variant = 0;
    }
    const char* typeName = ModelTypeName(linked->modelType);
    SetName(linked->label[0] ? linked->label : (typeName ? typeName : ""));
    // Measured after SetName, since it reads name. The clamp keeps a width of 300 at 255; a bare
    // cast to 8 bits would give 44.
    textWidth = uint8_t(std::clamp(GetTextWidth(0, name), 0, 255));
    linked->treeEntry = this;
}

ObjectEntryItem::~ObjectEntryItem() {
    // Another row may have taken over treeEntry since; the comparison keeps this one from clearing
    // that row's link.
    if (object && object->treeEntry == this) object->treeEntry = nullptr;
}

void ObjectEntryItem::Detach() {
    if (object && object->treeEntry == this) object->treeEntry = nullptr;
    // With object null, the next Update marks the row for deletion.
    object = nullptr;
}

void ObjectEntryItem::Update() {
    Fort* player = FollowedFort();
    WorldObject* o = object;
    if (player && o) {
        // An object with zero maxHitPoints is not treated as destroyed; one that has hit points
        // and has run out loses all its flags.
        if (o->maxHitPoints != 0.0f && o->hitPoints == 0.0f) {
            flags = 0;
        } else {
            // These bits are worked out afresh on each pass. kTreeEnabled is not named among them,
            // so a row once detected stays listed when its object goes out of range.
            flags &= ~uint32_t(kTreeDerived2 | kTreeAltLabel | 0x20000 | kTreeShown);
            // Filter 0 shows every type; otherwise 3 goes with type 14, 2 with type 13 and 4 with
            // the rest.
            const int32_t filterShown = type == 14 ? 3 : type == 13 ? 2 : 4;
            if (TreeFilter == 0 || TreeFilter == filterShown) flags |= kTreeShown;
            const float dx = player->x - o->position[0];
            const float dz = player->z - o->position[2];
            const float d2 = dx * dx + dz * dz;
            // The largest 16-bit range squares to 4,294,836,225, too big for a signed 32-bit
            // integer, hence the 64-bit type. The distance it is compared with ignores height.
            const int64_t range = int64_t(uint16_t(RadarRange()));
            const float to[3] = {o->position[0], o->position[1] + (type == 15 ? kFloatstoneSightRaise : 0.0f),
                                 o->position[2]};
            if (double(range * range) >= double(d2) && !RadarLineOfSightBlocked(player, to[0], to[1], to[2])) {
                flags |= kEntryDetectedFlags;
                // Tested before kTreeEnabled is set below, so a row that is already enabled raises
                // no further alert.
                const bool alert = !(flags & kTreeEnabled) && TreeFrameCounter() != 0;
                if (alert) RaiseSightingAlert(*this);
                if (d2 <= ProjectionFar * ProjectionFar) {
                    flags |= kEntryCloseFlags;
                    if (type == 14) TreeSelection.moodByte = 1;
                } else {
                    flags |= kTreeEnabled;
                }
            }
        }
    }
    FlashAlert(*this);
    if (flags & kTreeHighlighted) {
        ++TreeSelection.selectedCount;
        // The first highlighted row to update becomes the selected object; later ones just add to
        // the count.
        if (!TreeSelection.selectedObject) TreeSelection.selectedObject = this;
    }
    if ((flags & kTreeDerived2) && o && o->maxHitPoints != 0.0f) {
        const uint8_t level = uint8_t(HealthGaugeLevel(o->hitPoints, o->maxHitPoints));
        const uint8_t colour = GaugeColourForLevel(level);
        // Compared before the new values are stored, so the row is repainted just when its gauge
        // changes.
        if (level != gaugeLevelA || colour != gaugeColourA) rowDirty = -1;
        gaugeLevelA = level;
        gaugeColourA = colour;
    }
    if (!o) flags |= kTreeDelete;
    if (CameraCommandMode() == 0)
        NoteFlagChanges(*this);
    else
        derivedWord = flags;
    MenuTreeItem::Update();
}

int32_t ObjectEntryItem::HitTestObject(int32_t px, int32_t py, MenuTreeHit* hit) {
    if (!(flags & kTreeEnabled) || !(flags & kTreeShown) || !projected) return 0;
    // All four edges count as inside: a rectangle from 10 to 20 takes 11 pixels.
    if (px < projRect[0] || px > projRect[2] || py < projRect[1] || py > projRect[3]) return 0;
    hit->item = this;
    hit->part = 2;
    return 1;
}

int32_t ObjectEntryItem::ProjectObject(int32_t* rect, int32_t* size) {
    const Fort* player = FollowedFort();
    if (!object || !player) return 0;
    const ScreenViewport viewport = TreeViewViewport();
    WorldScreenView view;
    view.matrix = &CombinedMatrix;
    view.viewport = &viewport;
    view.cameraX = player->x;
    view.cameraZ = player->z;
    view.viewDistance = ProjectionFar;
    // The rectangle is not grown: the size of the last frame is no margin
    // (fed back, it would double the rectangle every frame).
    int32_t margin = 0;
    // margin goes in as 0 and is handed back through size; on failure size is not written.
    if (!ProjectWorldObjectToScreen(*object, view, rect, &margin)) return 0;
    if (size) *size = margin;
    return 1;
}

void ObjectEntryItem::DrawObjectMarks(int32_t mode, const ClipRect& clip) { DrawEntryMarks(*this, mode, clip, false); }

// ---- SeparatorItem ----

SeparatorItem::SeparatorItem(MenuTreeItem* parentItem, MenuTreeItem* prevItem) : MenuTreeItem(parentItem, prevItem) {
    type = 0;
    flags = kTreeEnabled;
    SetName("SEPARATOR");
}

// Measure, Draw, HitTest and FindLine must advance y by the same amount, or the rows below would
// be hit away from where they are drawn.
int32_t SeparatorItem::Measure(int32_t y) { return (flags & kTreeEnabled) ? y + kSeparatorHeight : y; }

int32_t SeparatorItem::Draw(int32_t x, int32_t y) {
    rowX = int16_t(x);
    rowY = int16_t(y);
    if (!(flags & kTreeEnabled)) return y;
    // Painted just on a full redraw, but y advances either way so the following rows keep their
    // place.
    if (HudFullRedrawPending() && DrawPrimitiveTable.DrawHSpan) {
        const ClipRect& c = clip ? *clip : FullScreenClip;
        const uint8_t colours[3] = {GuiColours[28], GuiColours[25], GuiColours[19]};
        for (int32_t row = 0; row < 3; ++row) DrawPrimitiveTable.DrawHSpan(x, kSeparatorLength, y + row, colours[row], c);
    }
    return y + kSeparatorHeight;
}

int32_t SeparatorItem::HitTest(int32_t, int32_t y, int32_t, int32_t, MenuTreeHit*) {
    return (flags & kTreeEnabled) ? y + kSeparatorHeight : y;
}

int32_t SeparatorItem::FindLine(int32_t, int32_t y, int32_t*, int32_t, TreePoint*) {
    return (flags & kTreeEnabled) ? y + kSeparatorHeight : y;
}

void SeparatorItem::Update() {
    // Of two separators in a row the later one is marked for deletion, skipping the base Update.
    if (prev && prev->GetType() == 0) {
        flags |= kTreeDelete;
        return;
    }
    bool before = false, after = false;
    // Each walk ends at the next separator or the first visible row. With visible rows above but
    // just hidden ones below, the line is switched off.
    for (MenuTreeItem* p = prev; p && p->GetType() != 0 && !before; p = p->prev) before = p->Visible();
    for (MenuTreeItem* n = next; n && n->GetType() != 0 && !after; n = n->next) after = n->Visible();
    if (before && after)
        flags |= kTreeEnabled;
    else
        flags &= ~uint32_t(kTreeEnabled);
    // Switching the line moves the rows below by 4 pixels, so everything is redrawn. The
    // comparison needs the old derivedWord and must precede the assignment.
    if (CameraCommandMode() == 0 && ((flags ^ derivedWord) & kTreeEnabled)) RequestHudFullRedraw();
    derivedWord = flags;
    MenuTreeItem::Update();
}

}  // namespace velmora
