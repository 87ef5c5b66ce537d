/*
 * Paints a scrolling list box in layers: fill, frame, arrows, then text. The art comes from one
 * shared ListFramePieces, and a missing piece measures 0 and is skipped. LineHeightOf both
 * measures and selects a font; its 0 makes the callers return before they touch the font manager.
 * FileListVisibleLines decides how many entries are drawn and whether the down arrow shows.
 */
#include "gui/menu/file_list_view.h"

#include <string>

#include "gui/menu/list_frame_pieces.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {
namespace {

int32_t WidthOf(Surface* s) {
    SurfaceDesc d;
    return s && !Failed(s->GetSurfaceDesc(&d)) ? d.width : 0;
}
int32_t HeightOf(Surface* s) {
    SurfaceDesc d;
    return s && !Failed(s->GetSurfaceDesc(&d)) ? d.height : 0;
}

// The null source rectangle takes the whole piece, which is stretched to fill the target. Pixels
// in the source's key colour are not drawn. An empty or reversed target, as in a box narrower than
// its two corners, is skipped.
void Piece(Surface* target, Surface* piece, const DisplayRect& to, uint32_t mirror) {
    if (!target || !piece || to.right <= to.left || to.bottom <= to.top) return;
    BltFx fx;
    fx.ddfx = mirror;
    LastDrawResult = target->Blt(&to, piece, nullptr, DDBLT_KEYSRC | DDBLT_WAIT | (mirror ? DDBLT_DDFX : 0), &fx);
}

int32_t LineHeightOf(int font) {
    if (!TheFontManager || TheFontManager->SelectFont(font) != 0) return 0;
    return TheFontManager->LineHeight();
}

}  // namespace

ListFramePieces& TheListFramePieces() {
    static ListFramePieces pieces;
    return pieces;
}

void DrawListFrame(const DisplayRect& r, Surface* surface) {
    const ListFramePieces& p = TheListFramePieces();
    // In a box from 0 to 100, a corner 8 wide leaves the horizontal edges 8 to 92; without a
    // corner they run the full width.
    const int32_t cw = WidthOf(p.corner), ch = HeightOf(p.corner);
    Piece(surface, p.horizontalEdge, DisplayRect{r.left + cw, r.top, r.right - cw, r.top + HeightOf(p.horizontalEdge)}, 0);
    Piece(surface, p.horizontalEdge,
          DisplayRect{r.left + cw, r.bottom - HeightOf(p.horizontalEdge), r.right - cw, r.bottom}, DDBLTFX_MIRRORUPDOWN);
    Piece(surface, p.verticalEdge, DisplayRect{r.left, r.top + ch, r.left + WidthOf(p.verticalEdge), r.bottom - ch}, 0);
    Piece(surface, p.verticalEdge, DisplayRect{r.right - WidthOf(p.verticalEdge), r.top + ch, r.right, r.bottom - ch},
          DDBLTFX_MIRRORLEFTRIGHT);
    Piece(surface, p.corner, DisplayRect{r.left, r.top, r.left + cw, r.top + ch}, 0);
    Piece(surface, p.corner, DisplayRect{r.right - cw, r.top, r.right, r.top + ch}, DDBLTFX_MIRRORLEFTRIGHT);
    Piece(surface, p.corner, DisplayRect{r.left, r.bottom - ch, r.left + cw, r.bottom}, DDBLTFX_MIRRORUPDOWN);
    Piece(surface, p.corner, DisplayRect{r.right - cw, r.bottom - ch, r.right, r.bottom},
          DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN);
}

int32_t FileListVisibleLines(const FileListView& list) {
    const int32_t lineHeight = LineHeightOf(kFileListFont);
    if (lineHeight <= 0) return 0;
    // The 12 covers the margins above and below, the 2 the arrow rows. A box 200 high with
    // 16-pixel lines gives 188 / 16 = 11, less 2, so 9 entries.
    const int32_t lines = (list.box.bottom - list.box.top - 12) / lineHeight - 2;
    return lines > 0 ? lines : 0;
}

void DrawFileList(const FileListView& list, Surface* surface) {
    if (!surface) return;
    const ListFramePieces& p = TheListFramePieces();
    const DisplayRect inner{list.box.left + 2, list.box.top + 2, list.box.right - 2, list.box.bottom - 2};
    // The fill comes first so that the frame and text lie on top of it.
    SurfaceFill(surface, &inner, p.fillColour);
    DrawListFrame(list.box, surface);
    const int32_t lineHeight = LineHeightOf(kFileListFont);
    if (lineHeight <= 0) return;
    const int32_t visible = FileListVisibleLines(list);
    const int32_t first = list.box.top + 6;
    const int32_t count = MenuListCount(list.head);
    // The arrows take the first and the last line.
    const int32_t aw = WidthOf(p.arrow), ah = HeightOf(p.arrow);
    const int32_t centre = (list.box.left + list.box.right) / 2;
    if (list.top > 0)
        Piece(surface, p.arrow, DisplayRect{centre - aw / 2, first, centre - aw / 2 + aw, first + ah}, 0);
    // With 20 entries and 9 visible, the down arrow shows up to top 10 and is gone at 11, where
    // the last entry is in view.
    if (list.top + visible < count) {
        const int32_t y = first + (visible + 1) * lineHeight;
        Piece(surface, p.arrow, DisplayRect{centre - aw / 2, y, centre - aw / 2 + aw, y + ah}, DDBLTFX_MIRRORUPDOWN);
    }
    // A top that is negative or past the end gives null, and no entries are drawn.
    MenuListEntry* e = MenuListAt(list.head, list.top);
    for (int32_t line = 0; e && line < visible; ++line, e = e->next) {
        const int32_t y = first + (line + 1) * lineHeight;
        // Compared by pointer, so selected must point into this very list.
        TheFontManager->SelectFont(e == list.selected ? kFileListSelectedFont : kFileListFont);
        const int32_t x = list.box.left + 8;
        TheFontManager->DrawText(e->name, surface, x, y);
        // PenX is read after the name is drawn, so the description starts 12 pixels beyond it.
        if (e->description[0]) TheFontManager->DrawText(e->description, surface, TheFontManager->PenX() + 12, y);
    }
}

void DrawFileListFolder(const FileListView& list, Surface* surface) {
    // This also leaves the list font selected for the DrawText below.
    const int32_t lineHeight = LineHeightOf(kFileListFont);
    if (lineHeight <= 0 || !list.folder) return;
    TheFontManager->DrawText(list.folder, surface, list.box.left, list.box.top - lineHeight);
}

}  // namespace velmora
