/*
 * Marks world objects in the 3D view. DrawTreeWorldMarkers first lets DrawNavMarker project the
 * current nav point and blit its marker and letter; the projected point and the on-screen flag
 * stay behind in TheNavPoints. In view mode 0 it then projects the fortress rows and has them draw
 * their marks. Last it marks the current tree hit or, without one, what the followed fortress's
 * picked unit stands for.
 */
#include "gameui/radar/nav_markers.h"

#include "fort/fort.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/gui_layout.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/overlay/polar_line.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "platform/debug/call_trace.h"
#include "render/math/matrix4.h"
#include "unit/fort_unit.h"
#include "world/world_model.h"
#include "world/world_screen.h"

namespace velmora {

namespace {

// Objects further than this from the followed fortress are not marked.
constexpr float kNavViewDistance = 100000.0f;

void DrawNavMarker() {
    NavPointSlots& nav = TheNavPoints;
    // Cleared before the early returns, so a missing object, sprite table or projection leaves it
    // 0. screenX and screenY then keep their old values and count only while this is 1.
    nav.onScreen = 0;
    const WorldObject* object = nav.Current();
    const GuiSprite* table = CurrentGuiSprites.tree;
    if (!object || !table) return;
    const Fort* fort = FollowedFort();
    const Matrix4 toScreen = OverlayFrame(kIdentityMatrix4);
    const ScreenViewport viewport = OverlayScreenViewport();
    WorldScreenView view;
    view.matrix = &toScreen;
    view.viewport = &viewport;
    // Without a followed fortress the object's own position stands in for the camera's.
    view.cameraX = fort ? fort->x : object->position[0];
    view.cameraZ = fort ? fort->z : object->position[2];
    view.viewDistance = kNavViewDistance;
    int32_t rect[4] = {};
    int32_t margin = 0;
    if (!ProjectWorldObjectToScreen(*object, view, rect, &margin)) return;
    // Middle of the projected rectangle; edges 100 and 141 give 241 >> 1 = 120.
    nav.screenX = (rect[0] + rect[2]) >> 1;
    nav.screenY = (rect[1] + rect[3]) >> 1;
    nav.onScreen = 1;
    const int32_t slot = nav.current;
    const bool visited = nav.visited[slot] != 0;
    BlitSpriteToBackBuffer(nav.screenX, nav.screenY, table[visited ? kNavMarkerVisitedSprite : kNavMarkerSprite],
                           ViewClip, 1, 0);
    // Current() returned an object, so slot lies in 0..7: slot 2 takes record 72, or 64 once
    // visited.
    BlitSpriteToBackBuffer(nav.screenX, nav.screenY,
                           table[(visited ? kNavLetterVisitedSprite : kNavLetterSprite) + slot], ViewClip, 1, 0);
}

}  // namespace

void DrawTreeWorldMarkers() {
    TraceCall("DrawTreeWorldMarkers");
    DrawNavMarker();
    if (CurrentPlayerView && CurrentPlayerView->viewMode == 0) {
        if (MenuTreeItem* forts = MenuTreeRoots[kFortsRoot]) {
            // Each row's rectangle is kept: its marks and its hit test read it.
            forts->ProjectSubtree();
            for (MenuTreeItem* item = forts->firstChild; item; item = item->next) item->DrawObjectMarks(1, ViewClip);
        }
    }
    // The tree hit takes precedence; the return keeps the picked unit from being marked as well.
    if (MenuTreeItem* current = CurrentTreeHit.item) {
        current->DrawObjectMarks(0, ViewClip);
        return;
    }
    // No current item: the unit under the cursor marks its fortress (its
    // command unit) or itself.
    const Fort* fort = FollowedFort();
    const FortUnit* unit = fort ? fort->pickedUnit : nullptr;
    if (!unit) return;
    const Fort* home = unit->fort;
    // A command unit whose fortress has no item in attachments[0] falls through to its own tree
    // node.
    if (home && unit == home->commandUnit && home->attachments[0])
        home->attachments[0]->DrawObjectMarks(0, ViewClip);
    else if (unit->treeNode)
        unit->treeNode->DrawObjectMarks(0, ViewClip);
}

}  // namespace velmora
