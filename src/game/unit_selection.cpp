/*
 * Marks units by selection word and model flags, which are changed together, and derives the
 * selected count, firing arcs and link markers from the selection word. Except for the reset of
 * counts and highlights, which covers every fortress, the work is done on the units of the
 * followed one.
 */
#include "game/unit_selection.h"

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/player_view.h"
// The tree record first: the screen header also declares a routine of its name.
#include "gameui/menu_tree.h"
#include "gameui/overlay/hex_quads.h"
#include "gameui/overlay/link_markers.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/game_screen_gui.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

constexpr uint8_t kDrawArcBit = 0x2;
constexpr int32_t kBlinkStart = 5;
constexpr int32_t kBlinkSpread = 2;

}  // namespace

void CountSelectedUnits() {
    // Zeroing every fortress keeps a stale count from staying on one that is no longer followed.
    for (Fort* f = TheFortList.first; f; f = f->next) f->selectedUnitCount = 0;
    Fort* fort = FollowedFort();
    ForEachFortUnit(fort, [fort](FortUnit* u) {
        const bool marked = (u->selection & (kUnitSelected | kUnitHovered)) != 0;
        if (marked) ++fort->selectedUnitCount;
        if ((u->flagsByte & kDrawArcBit) && (marked || FiringArcDisplay)) DrawUnitArcOverlay(u);
    });
}

void ClearUnitHighlights() {
    for (Fort* f = TheFortList.first; f; f = f->next)
        ForEachFortUnit(f, [](FortUnit* u) {
            // The mask drops bit 1 alone, so a selected unit stays selected.
            u->selection &= 0xfffdu;
            u->modelFlags &= ~kModelHovered;
        });
}

void SelectAllUnits() {
    ForEachFortUnit(FollowedFort(), [](FortUnit* u) {
        u->selection |= kUnitSelected;
        u->modelFlags |= kModelSelected;
    });
}

void UpdateSelectionMarkers() {
    Fort* fort = FollowedFort();
    const bool allUnits = CurrentPlayerView && CurrentPlayerView->viewMode == 3;
    ForEachFortUnit(fort, [](FortUnit* u) { u->markerWord = 0; });
    ForEachFortUnit(fort, [allUnits](FortUnit* u) {
        if (allUnits || (u->selection & (kUnitSelected | kUnitHovered))) PlaceFortUnitLinks(u, 0, 0);
        if (u->blinkCounter <= 0) return;
        PlaceFortUnitLinks(u, 0, 0);
        // A blink starts at 5 and drops by one per call. On the call that finds it at 2, it starts
        // the members of the energy group that stand at 0, so the blink passes on while this unit
        // is still finishing.
        if (u->blinkCounter == kBlinkSpread && u->energyGroup) {
            for (int32_t i = 0; i < u->energyGroup->count; ++i) {
                auto* other = static_cast<FortUnit*>(u->energyGroup->data[i]);
                if (other && other->blinkCounter == 0) other->blinkCounter = kBlinkStart;
            }
        }
        // Ends at -1 instead of 0: the spread above starts only units at 0, so a finished unit is
        // not set off again by its neighbours.
        if (--u->blinkCounter == 0) u->blinkCounter = -1;
    });
}

void SelectUnitsInRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t bits) {
    Fort* fort = FollowedFort();
    if (!fort) return;
    if (TheRenderTarget.separate) {
        const View3DRect& r = TheView3DRect;
        // Brings the rectangle to the separate target's pixels. With left 100 and divisor 2, x 300
        // and w 50 become 100 and 25. A divisor below 1 counts as 1, which avoids dividing by
        // zero.
        const int32_t dx = TheRenderTarget.divisor[0] > 0 ? TheRenderTarget.divisor[0] : 1;
        const int32_t dy = TheRenderTarget.divisor[1] > 0 ? TheRenderTarget.divisor[1] : 1;
        x = (x - r.left) / dx, y = (y - r.top) / dy;
        w /= dx, h /= dy;
    }
    // The units' screen points afresh for the current camera: the
    // fortress's matrix as the drawing builds it (which clears its units'
    // cached transforms), since a fortress out of view is not redrawn and
    // the camera moves every frame.
    fort->UpdateRenderTransform();
    ForEachFortUnit(fort, [&](FortUnit* u) {
        u->UpdateWorldTransform();
        if (u->screenPoint[2] < 0) return;
        const int32_t px = u->screenPoint[0], py = u->screenPoint[1];
        if (px < x || px >= x + w || py < y || py >= y + h) return;
        // A unit without an owner counts as the fortress's own.
        if (u->owner && u->owner != fort) return;
        if (u == fort->commandUnit) return;
        u->selection |= bits;
        u->modelFlags |= bits == kUnitSelected ? kModelSelected : kModelHovered;
    });
}

}  // namespace velmora
