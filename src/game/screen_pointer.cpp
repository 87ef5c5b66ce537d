/*
 * Turns an interface element number into a pixel position and stores it as the scripted cursor's
 * target. Elements placed by tree lines, layout values, the 3D view or a hex cell are settled in a
 * first switch; the others look up their sprite's rectangle and choose a spot in or near it in a
 * second. When no position can be found, the earlier target stays as it was.
 */
#include "game/screen_pointer.h"

#include "fort/fort.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "gameui/gui_layout.h"
#include "gameui/pointer_element_table.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "platform/base/trunc_to_int.h"
#include "platform/input/game_keys.h"
#include "platform/trig/vector_math.h"
#include "render/math/view_matrices.h"
#include "script/script_vm.h"

namespace velmora {

namespace {

struct Rect {
    int32_t left, top, width, height;
};

void Place(int32_t x, int32_t y) {
    ScriptedInput.cursorTargetX = int16_t(x);
    ScriptedInput.cursorTargetY = int16_t(y);
}

// The rectangle of a main-table sprite; false outside the table or
// without one.
bool SpriteRect(int32_t index, Rect* out) {
    if (index < 0 || index >= kMainSpriteCount || !CurrentGuiSprites.main) return false;
    const GuiSprite& s = CurrentGuiSprites.main[index];
    *out = Rect{s.x, s.y, s.width, s.height};
    return true;
}

void PointAtTreeLine(int32_t line, int32_t mode) {
    // A view with a non-zero mode searches the building list; mode 0, or no view at all, searches
    // the fortress list.
    const bool buildView = CurrentPlayerView && CurrentPlayerView->viewMode != 0;
    MenuTreeItem* root = MenuTreeRoots[buildView ? kBuildingListRoot : kFortsRoot];
    if (!root) return;
    // The search takes the line number through a pointer, so it gets a copy to work on. The target
    // moves only when the search reports success.
    int32_t counter = line;
    TreePoint point;
    if (root->FindLineInChildren(&counter, mode, &point)) Place(point.x, point.y);
}

void PointAtHexCell(Fort* fort, int32_t cx, int32_t cy) {
    if (!fort) return;
    float local[3];
    HexCellToWorld(HexCellPos{cx, cy}, local);
    Matrix4 m;
    // With row vectors the first transform stands on the left: the cell's position goes through
    // the fortress's own matrix first, then through the combined one.
    MultiplyMatrices(m, fort->transform, CombinedMatrix);
    const View3DRect& r = TheView3DRect;
    int32_t out[3];
    // The view rectangle holds edges while the viewport wants sizes: left 100 and right 740 give a
    // width of 640. A cell behind the eye comes back as the viewport's corner, so the cursor is
    // then sent to the view's top left.
    ProjectToScreen(m, local, out, ScreenViewport{r.left, r.top, r.right - r.left, r.bottom - r.top});
    Place(out[0], out[1]);
}

// An index past the end of the machine's variables reads 0, just as a missing machine does.
float Variable(const ScriptVM* machine, size_t index) {
    return machine && index < machine->variables.size() ? machine->variables[index] : 0.0f;
}

}  // namespace

void PointAtScreenElement(ScriptVM* machine, uint32_t element) {
    // The parameter is unsigned, so this one test bounds the index into kPointerElementSprites
    // further down.
    if (element >= uint32_t(kPointerElementCount)) return;
    const float f0 = Variable(machine, 0), f1 = Variable(machine, 1);
    const int32_t v0 = TruncToInt(f0), v1 = TruncToInt(f1);
    const View3DRect& view = TheView3DRect;
    const PointerLayout& layout = kPointerLayout;
    switch (element) {
        case 0:
        case 1:
        case 2:
            PointAtTreeLine(v0, int32_t(element));
            return;
        case 7:
            // Spans are counted upward from spanEnd, starting at 1. With spanEnd 400 and
            // spanLength 20, v0 = 1 gives 390, the middle of the lowest span, and v0 = 2 gives
            // 370.
            Place(layout.spanX, layout.spanEnd + layout.spanLength / 2 - v0 * layout.spanLength);
            return;
        case 8: {
            // A number outside the sprite table leaves the pointer where it is.
            Rect r;
            if (SpriteRect(v0 + kPointerRowSpriteBase, &r)) Place(r.left + r.width / 2, r.top + layout.rowHeight / 2);
            return;
        }
        // These elements have no position; returning here keeps them from the sprite lookup below.
        case 10:
        case 33:
        case 34:
        case 36:
            return;
        case 37:
            Place(layout.fixedPoint[0], layout.fixedPoint[1]);
            return;
        case 38:
            Place(view.left + v0, view.top + v1);
            return;
        case 39:
            Place(layout.basePoint[0] + v0, layout.basePoint[1] + v1);
            return;
        case 40:
            // The variables are fractions of the view here, so the untruncated values are used:
            // 0.5 of a 640 pixel view is 320, whereas v0 would already be 0.
            Place(view.left + TruncToInt(float(view.right - view.left) * f0),
                  view.top + TruncToInt(float(view.bottom - view.top) * f1));
            return;
        case 41:
            PointAtHexCell(machine && machine->currentFort ? machine->currentFort : FollowedFort(), v0, v1);
            return;
        default:
            break;
    }
    Rect r;
    if (!SpriteRect(kPointerElementSprites[element], &r)) return;
    const int32_t cx = r.left + r.width / 2, cy = r.top + r.height / 2;
    switch (element) {
        // These two spots lie outside the sprite. With top 100 and height 20, element 5 gets y =
        // 130, half a height below the bottom edge, and element 6 gets y = 90, half a height above
        // the top.
        case 5: Place(cx, cy + r.height); break;
        case 6: Place(cx, r.top - r.height / 2); break;
        case 9: Place(r.left + r.width - 2, r.top + 2); break;
        case 13: Place(r.left + r.width / 4, r.top + r.height); break;
        case 30:
        case 31:
        case 32: Place(r.left + r.width - 2, cy); break;
        default: Place(cx, cy); break;
    }
}

}  // namespace velmora
