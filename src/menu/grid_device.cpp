/*
 * Runs the menu panel as a state machine that takes one step per Frame call: build, opening zoom,
 * doors opening, running, doors closing, closed, finish. A page's elements are drawn into a
 * screen-sized content surface, whose inner part goes into the panel surface under the doors and
 * the frame; the panel is then copied to the back surface. Pop-up items form a linked stack drawn
 * directly onto the back surface, and the newest takes the input. pageCopies counts the flip pages
 * that already hold the panel, so the routines that recompose it set the count back to 0.
 */
#include "menu/grid_device.h"

#include <algorithm>

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu_reset.h"
#include "frontend/options_handlers.h"
#include "frontend/title_strip.h"
#include "game/game_clock.h"
#include "gui/dialog/modal_box.h"
#include "menu/element_text.h"
#include "menu/grid_device_links.h"
#include "menu/grid_item.h"
#include "menu/menu_element.h"
#include "menu/menu_screen.h"
#include "gui/gui_objects.h"
#include "gui/gui_screens.h"
#include "gui/menu/list_frame_pieces.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_copy.h"
#include "gui/surface/surface_fill.h"
#include "platform/base/run_log.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "render/framework/d3d_app.h"

namespace velmora {

// While this is 0 a click still reaches the element and its result is stored, but no sound, redraw
// or page change follows.
uint8_t MenuInputFlag = 1;

namespace {

constexpr uint8_t kDeviceKeyEscape = 27;
// Interface art block slot of the grid art.
constexpr int kGridArtSlot = 3;

// A null element counts as not clickable, so the hovered pointer can be passed without a check.
bool Clickable(const MenuElement* e) { return e && e->enabled && e->type >= 3 && e->type <= 19 && e->type != 11; }

// A copy between two surfaces, through the program's own routine in
// software-blit mode.
void Copy(Surface* src, const DisplayRect& from, Surface* dst, const DisplayRect& to, bool keyed) {
    if (!src || !dst) return;
    if (GuiSoftwareBlit) {
        SurfaceCopy(src, from, dst, to, keyed ? kCopyColourKey : 0);
        return;
    }
    LastDrawResult = dst->Blt(&to, src, &from, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr);
}

DisplayRect Offset(const DisplayRect& r, int32_t dx, int32_t dy) {
    return DisplayRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

DisplayRect Intersect(const DisplayRect& a, const DisplayRect& b) {
    return DisplayRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
}

// Also true for inverted rectangles, which is what Intersect returns for two that do not overlap.
bool Empty(const DisplayRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Draws a piece stretched into `to`, cut to `clip` (the source cut in
// proportion), mirrored by the blit effects.
void PutPiece(Surface* target, const SurfaceHolder& piece, const DisplayRect& to, const DisplayRect& clip,
              uint32_t mirror) {
    if (!target || !piece.surface || Empty(to)) return;
    const DisplayRect c = Intersect(to, clip);
    if (Empty(c)) return;
    const int32_t w = to.right - to.left, h = to.bottom - to.top;
    // The source is cut in the same proportion as the target. A 64-wide piece stretched over
    // 0..128 and clipped at 96 is read from 0 to 48, so clipping does not change the scale.
    DisplayRect src{int32_t(int64_t(c.left - to.left) * piece.width / w), int32_t(int64_t(c.top - to.top) * piece.height / h),
                    int32_t(int64_t(c.right - to.left) * piece.width / w),
                    int32_t(int64_t(c.bottom - to.top) * piece.height / h)};
    // The blit flips the source, so the cut has to move to the opposite side first: columns 16..64
    // of a 64-wide piece become 0..48.
    if (mirror & DDBLTFX_MIRRORLEFTRIGHT) src = DisplayRect{piece.width - src.right, src.top, piece.width - src.left, src.bottom};
    if (mirror & DDBLTFX_MIRRORUPDOWN) src = DisplayRect{src.left, piece.height - src.bottom, src.right, piece.height - src.top};
    // A very thin strip can scale down to no source pixels at all; it is left out.
    if (Empty(src)) return;
    BltFx fx;
    fx.ddfx = mirror;
    LastDrawResult = target->Blt(&c, piece.surface, &src, DDBLT_KEYSRC | DDBLT_WAIT | (mirror ? DDBLT_DDFX : 0), &fx);
}

}  // namespace

// In the front end the kind is itself the sound key. Elsewhere it is an index from 0 to 2 into the
// table, so 2 plays key 160; kinds out of range are silent.
void PlayGridSound(int kind) {
    if (GuiInFrontEnd()) {
        if (kind >= 0) GameSound().PlaySoundKey(kind);
        return;
    }
    static const int kInGame[] = {156, 157, 160};
    if (kind >= 0 && kind < 3) GameSound().PlaySoundKey(kInGame[kind]);
}

GridDevice::GridDevice() {
    // With an empty art block nothing is loaded yet; Build tries again when it finds artLoaded
    // still 0.
    if (ArtBlockSlots[kGridArtSlot].EntryCount() > 0) LoadArt();
}

GridDevice::~GridDevice() {
    while (items) PopGridItem();
    // Without this a device destroyed while its menu is open would leave the game clock frozen.
    EndPause();
    for (SurfaceHolder& p : pieces) p.Reset();
    for (GuiImage& i : images) i.Free();
    ListFramePieces& list = TheListFramePieces();
    // The shared list pieces only borrow surfaces held by pieces[2] to pieces[5], so they are
    // emptied once those holders are reset.
    if (artLoaded) list = ListFramePieces{};
    // In a game the panel surface can be the one from D3DAppInfo, which is not this device's to
    // release.
    if (ownsPanel_ && panelSurface) panelSurface->Release();
    if (contentSurface) contentSurface->Release();
    if (TheGridDevice == this) {
        TheGridDevice = nullptr;
        // A game that ends or loads another while its menu shows leaves no
        // menu behind to hold the next game's keys.
        GridDeviceShownInGame = 0;
    }
}

// Wider than the test in LayoutToScreenX and LayoutToScreenY, which convert only in
// kGuiPhaseInGame and not in phase 7.
bool GridDevice::InGame() const {
    const uint8_t phase = GuiAppPhase();
    return phase == 7 || phase == kGuiPhaseInGame;
}

void GridDevice::LoadArt() {
    block_ = &ArtBlockSlots[kGridArtSlot];
    // Art is stretched only on displays wider than 640; 800 x 600 gives 1.25 both ways. Bars are
    // stretched along their length alone, so their thickness, used below as the frame border,
    // stays the same.
    const bool wide = GuiScreenWidth > 640;
    const float sx = wide ? float(GuiScreenWidth) / 640.0f : 1.0f;
    const float sy = wide ? float(GuiScreenHeight) / 480.0f : 1.0f;
    pieces[0].CreateFromImage(kGridLabelTopBar, block_, 0, sx, 1.0f);
    pieces[1].CreateFromImage(kGridLabelSideBar, block_, 0, 1.0f, sy);
    images[8].Load(kGridLabelSideDoor, block_, 1, 0, 0, 0, 1.0f, sy);
    images[9].Load(kGridLabelSideDoor, block_, 1, 0, 0, 0, 1.0f, sy);
    images[10].Load(kGridLabelTopDoor, block_, 1, 0, 0, 0, sx, 1.0f);
    images[11].Load(kGridLabelTopDoor, block_, 1, 0, 0, 0, sx, 1.0f);
    const int32_t listLabels[8] = {kGridLabelListCorner, kGridLabelListTopEdge, kGridLabelListSideEdge, kGridLabelArrow,
                                   kGridLabelSpares[0], kGridLabelSpares[1], kGridLabelSpares[2], kGridLabelSpares[3]};
    for (int i = 0; i < 8; ++i) pieces[2 + i].CreateFromImage(listLabels[i], block_, 0, 1.0f, 1.0f);
    // Each part is loaded twice, the even image for the left or top place and the odd one for the
    // opposite place, which DrawFrame mirrors.
    for (int i = 0; i < 4; ++i) {
        images[2 * i].Load(kGridLabelParts[i], block_, 1, 0, 0, 0, 1.0f, 1.0f);
        images[2 * i + 1].Load(kGridLabelParts[i], block_, 1, 0, 0, 0, 1.0f, 1.0f);
    }
    if (contentSurface) contentSurface->Release();
    // Being as large as the screen, it can be addressed with screen coordinates: inner selects the
    // part for the panel, and Interact restores an element using one rectangle for both surfaces.
    contentSurface = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
    fillColour = GuiPixelDepth == 16 ? uint16_t(MapRgbToPixel(kGridFillRgb)) : 1;
    frameBorderX = pieces[1].width;
    frameBorderY = pieces[0].height;
    ListFramePieces& list = TheListFramePieces();
    // These are plain pointers into the holders above; they stay valid only until the pieces are
    // reset or created again.
    list.corner = pieces[2].surface;
    list.horizontalEdge = pieces[3].surface;
    list.verticalEdge = pieces[4].surface;
    list.arrow = pieces[5].surface;
    list.fillColour = fillColour;
    artLoaded = 1;
}

// Turns panel coordinates into those of the panel surface. An owned surface starts at the panel's
// corner, so nothing changes; the borrowed one is addressed by screen position, so with the panel
// at 80, 60 the point 0, 0 becomes 80, 60.
DisplayRect GridDevice::OnPanel(const DisplayRect& r) const {
    return ownsPanel_ ? r : Offset(r, panel.left, panel.top);
}

// Only the software path treats a failed fill as fatal; the other path just keeps the result in
// LastDrawResult. A null rectangle is passed on as it is, and callers use it to mean the whole
// surface.
void GridDevice::Fill(Surface* surface, const DisplayRect* rect, uint32_t colour, const char* failure) {
    if (!surface) return;
    if (GuiSoftwareBlit) {
        if (!SurfaceFill(surface, rect, colour)) GuiFatalError("%s", failure);
        return;
    }
    BltFx fx;
    fx.fillColor = colour;
    LastDrawResult = surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void GridDevice::Clear() {
    const DisplayRect all = OnPanel(panelOwn);
    // In 8-bit mode colours are palette indices, and index 1 is the one used for black here.
    const uint32_t black = GuiPixelDepth == 8 ? 1 : 0;
    const int32_t w = panelOwn.right, h = panelOwn.bottom;
    Fill(panelSurface, &all, fillColour, "Cannot clear Grid Surface to FillColor");
    const DisplayRect left = OnPanel(DisplayRect{0, 0, 2, h}), right = OnPanel(DisplayRect{w - 2, 0, w, h});
    const DisplayRect top = OnPanel(DisplayRect{0, 0, w, 2}), bottom = OnPanel(DisplayRect{0, h - 2, w, h});
    Fill(panelSurface, &left, black, "Cannot clear Grid Surface left edge to black");
    Fill(panelSurface, &right, black, "Cannot clear Grid Surface right edge to black");
    Fill(panelSurface, &top, black, "Cannot clear Grid Surface top edge to black");
    Fill(panelSurface, &bottom, black, "Cannot clear Grid Surface bottom edge to black");
}

void GridDevice::DrawScreen(Surface* surface) {
    if (surface) Fill(surface, nullptr, fillColour, "Cannot clear Grid Surface to FillColor");
    // The screen is looked up again from screenIndex on each draw. Without one only the background
    // is filled.
    screen = MenuScreenAt(screenIndex);
    if (screen)
        for (MenuElement* e = screen->firstElement; e; e = e->next) e->Draw(surface);
    for (GridItem* i = items; i; i = i->next) i->QueueRedraw(kRedrawWholeItem);
}

void GridDevice::DrawFrame(Surface* target) {
    const DisplayRect all = OnPanel(panelOwn);
    const int32_t w = panelOwn.right, h = panelOwn.bottom;
    const int32_t bx = frameBorderX, by = frameBorderY;
    // One bar image serves both opposite sides, mirrored for the bottom and the right.
    PutPiece(target, pieces[0], OnPanel(DisplayRect{0, 0, w, by}), all, 0);
    PutPiece(target, pieces[0], OnPanel(DisplayRect{0, h - by, w, h}), all, DDBLTFX_MIRRORUPDOWN);
    PutPiece(target, pieces[1], OnPanel(DisplayRect{0, 0, bx, h}), all, 0);
    PutPiece(target, pieces[1], OnPanel(DisplayRect{w - bx, 0, w, h}), all, DDBLTFX_MIRRORLEFTRIGHT);
    // The parts: corners (labels 7 at the top, 9 at the bottom), studs in
    // the middle of the sides (11) and of the top and bottom (13).
    for (int i = 0; i < 8; ++i) {
        const SurfaceHolder* f = images[i].CurrentFrame();
        if (!f) continue;
        const bool second = i % 2 == 1;
        // Even parts go to the left or top, odd ones opposite. Part 3, for example, is the second
        // of pair 1: it lands in the bottom right corner and is mirrored left to right.
        int32_t x = 0, y = 0;
        uint32_t mirror = 0;
        switch (i / 2) {
        case 0: x = second ? w - f->width : 0, y = 0; break;
        case 1: x = second ? w - f->width : 0, y = h - f->height; break;
        case 2: x = second ? w - f->width : 0, y = (h - f->height) / 2; break;
        default: x = (w - f->width) / 2, y = second ? h - f->height : 0; break;
        }
        if (second) mirror = i / 2 == 3 ? DDBLTFX_MIRRORUPDOWN : DDBLTFX_MIRRORLEFTRIGHT;
        PutPiece(target, *f, OnPanel(DisplayRect{x, y, x + f->width, y + f->height}), all, mirror);
    }
}

// Each door is one image drawn twice, the second half mirrored. At offset 0 the halves meet in the
// middle. With an inner width of 400 and an offset of 50, the left half covers -50..150 and the
// right half 250..450 from the inner edge; both are cut to the inner rectangle, leaving a gap of
// 100.
void GridDevice::DrawDoors(Surface* target) {
    const DisplayRect in = OnPanel(innerOwn);
    const int32_t hw = (in.right - in.left) / 2, hh = (in.bottom - in.top) / 2;
    const int32_t ox = int32_t(doorOffsetX), oy = int32_t(doorOffsetY);
    const SurfaceHolder* side = images[8].CurrentFrame();
    const SurfaceHolder* top = images[10].CurrentFrame();
    if (side) {
        PutPiece(target, *side, DisplayRect{in.left - ox, in.top, in.left + hw - ox, in.bottom}, in, 0);
        PutPiece(target, *side, DisplayRect{in.left + hw + ox, in.top, in.right + ox, in.bottom}, in,
                 DDBLTFX_MIRRORLEFTRIGHT);
    }
    if (top) {
        PutPiece(target, *top, DisplayRect{in.left, in.top - oy, in.right, in.top + hh - oy}, in, 0);
        PutPiece(target, *top, DisplayRect{in.left, in.top + hh + oy, in.right, in.bottom + oy}, in,
                 DDBLTFX_MIRRORUPDOWN);
    }
}

// The order builds the layers: background, page, doors, then the frame, which has to cover the
// outer ends of the doors. The page's elements are not redrawn here, so contentSurface must
// already hold them.
void GridDevice::ComposePanel(bool doors) {
    Clear();
    Copy(contentSurface, inner, panelSurface, OnPanel(innerOwn), true);
    if (doors) DrawDoors(panelSurface);
    DrawFrame(panelSurface);
    pageCopies = 0;
}

void GridDevice::DrawPanel() {
    Clear();
    DrawFrame(panelSurface);
    DrawScreen(contentSurface);
    Copy(contentSurface, inner, panelSurface, OnPanel(innerOwn), true);
    DrawFrame(panelSurface);
    // A new picture: no flip page holds it yet.
    pageCopies = 0;
    // With a single page nothing is copied here; Running does it, because the count was just set
    // to 0.
    if (FlipPageCount > 1) CopyPanelToBack();
}

// Draws the elements anew after a change while the doors are open. The back surface is not
// touched; Running copies the result on its next frames.
void GridDevice::RedrawPage() {
    DrawScreen(contentSurface);
    Copy(contentSurface, inner, panelSurface, OnPanel(innerOwn), true);
    // The frame parts reach into the inner rectangle.
    DrawFrame(panelSurface);
    pageCopies = 0;
}

void GridDevice::CopyPanelToBack() { Copy(panelSurface, OnPanel(panelOwn), GuiBackSurface, panel, false); }

void GridDevice::CopyItemsToBack() {
    // Oldest first, so the newest lies on top.
    GridItem* stack[16];
    // The list runs from newest to oldest, so the items are gathered first and drawn in reverse.
    // With more than 16 open, only the newest 16 are drawn.
    int n = 0;
    for (GridItem* i = items; i && n < 16; i = i->next) stack[n++] = i;
    while (n > 0) stack[--n]->Draw(GuiBackSurface);
}

// Needs the art and the current screen in place, since borders, corner size and page size decide
// the panel. DoorsClosing calls it again because the next page may be of another size.
void GridDevice::SetUpPanel() {
    const int32_t sw = GuiScreenWidth, sh = GuiScreenHeight;
    const SurfaceHolder* part = images[0].CurrentFrame();
    const int32_t piece = part ? part->width : 0;
    // The page plus one corner width plus both borders, at most the display. A 400-wide page with
    // a corner of 40 and borders of 10 gives 460; on a 640-wide display the panel then spans
    // 90..550 and the page starts 30 inside it.
    const int32_t pw = std::min<int32_t>(sw, piece + 2 * frameBorderX + (screen ? screen->width : 0));
    const int32_t ph = std::min<int32_t>(sh, piece + 2 * frameBorderY + (screen ? screen->height : 0));
    panelWidth = int16_t(pw);
    panelHeight = int16_t(ph);
    if (screen) {
        screen->x = (pw - screen->width) / 2;
        screen->y = (ph - screen->height) / 2;
    }
    panel = DisplayRect{(sw - pw) / 2, (sh - ph) / 2, (sw - pw) / 2 + pw, (sh - ph) / 2 + ph};
    panelOwn = DisplayRect{0, 0, pw, ph};
    // innerOwn is measured from the panel's corner and inner is the same area on the screen; the
    // two must change together.
    innerOwn = DisplayRect{frameBorderX, frameBorderY, pw - frameBorderX, ph - frameBorderY};
    inner = Offset(innerOwn, panel.left, panel.top);
    Surface* gui = nullptr;
    if (InGame())
        if (D3DAppInfo* info = D3DAppGetInfo()) gui = info->guiSurface;
    if (gui) {
        // An owned surface is released before the borrowed one takes its place, and the flag is
        // cleared so that the borrowed one is never released.
        if (ownsPanel_ && panelSurface) panelSurface->Release();
        ownsPanel_ = false;
        panelSurface = gui;
    } else if (!ownsPanel_ || !panelSurface || panelSurface->Width() != pw || panelSurface->Height() != ph) {
        // The owned surface is kept as long as the size fits, and replaced only when a page
        // changes the panel's size.
        if (ownsPanel_ && panelSurface) panelSurface->Release();
        panelSurface = QuickSurfCreate(pw, ph);
        ownsPanel_ = true;
    }
}

void GridDevice::Frame() {
    switch (state) {
    case kGridFinish: Finish(); break;
    case kGridBuild: Build(); break;
    case kGridOpening: Opening(); break;
    case kGridDoorsOpening: DoorsOpening(); break;
    case kGridRunning: Running(); break;
    case kGridFileDialog:
        // The dialog deletes itself when it ends; the page is built again
        // unless its ending chose another state.
        if (TheFileDialog) TheFileDialog->Frame();
        else state = kGridBuild;
        break;
    case kGridDoorsClosing: DoorsClosing(); break;
    case kGridClosed: Closed(); break;
    default: break;
    }
    // This test follows the state's own step, so a click that has just made Running leave the page
    // is not handled a second time here.
    if (state != kGridRunning || !GetLeftClick(nullptr, nullptr, nullptr)) return;
    const int32_t x = GetMouseX(), y = GetMouseY();
    const bool outside = x < panel.left || x >= panel.right || y < panel.top || y >= panel.bottom;
    if (!outside) return;
    // In a game a click beside the panel does not close it; in the front end it closes the doors
    // as an element's click would.
    if (InGame()) {
        GuiSelectCursor(1);
        return;
    }
    pendingResult = kGridResultClose;
    state = kGridDoorsClosing;
    doorSound = 1;
}

void GridDevice::EndPause() {
    // The flag pairs this with the single Freeze in Build, so the destructor and CloseInGame may
    // both call it without unfreezing twice.
    if (!pauseHeld) return;
    pauseHeld = 0;
    TheGameClock.Unfreeze();
}

void GridDevice::CloseInGame() {
    EndPause();
    if (TheInGameMenu) TheInGameMenu->open = 0;
    GridDeviceShownInGame = 0;
    // The game draws both pages anew whole once the panel is gone: what
    // the pointer was drawn over no longer lies where it was saved from.
    GuiCursorPagesCleared();
}

void GridDevice::Finish() {
    if (InGame()) {
        GuiSelectCursor(0);
        CloseInGame();
        // Both ways out leave the state at kGridBuild, so a device that is framed again begins
        // with a newly built page.
        state = kGridBuild;
        return;
    }
    ResetMainMenu();
    FinishTitleStrip();
    if (shellScreen) *shellScreen = 0;
    state = kGridBuild;
}

void GridDevice::Build() {
    if (!artLoaded) LoadArt();
    // Only hardware flipping with two pages needs this preparation; with one page or software
    // blits it is passed over.
    if (FlipPageCount == 2 && !GuiSoftwareBlit && GuiPrimarySurface && GuiBackSurface) {
        // The pointer the mouse draws on the visible page is no part of the
        // picture: it is taken off while the page is copied and the pages
        // are cleared, or the copy would keep it where it stood, and the
        // mouse would put back the copied pixels under the pointer as its
        // saved background.
        FastMouse* mouse = GetFastMouse();
        const bool pointerShown = mouse && !mouse->Hidden();
        if (pointerShown) mouse->SetHidden(true);
        bool copied = false;
        // The blit can fail, so it is tried up to 16 times; what follows checks whether a copy was
        // really made.
        for (int tries = 0; tries < 16 && !copied; ++tries)
            copied = !Failed(GuiBackSurface->Blt(nullptr, GuiPrimarySurface, nullptr, DDBLT_WAIT, nullptr));
        if (InGame()) {
            // In a game the panel opens over the game: the picture on show
            // stays behind it on both pages, as it does in a window. The
            // pointer the program drew on the page on show came with the
            // copy and comes off it again.
            if (copied) GuiCursorShownPageCopied(GuiBackSurface);
        } else {
            // Both flip pages start black: the visible page cleared, shown,
            // and cleared again.
            const uint32_t black = GuiPixelDepth == 8 ? 1 : 0;
            if (copied) {
                Fill(GuiPrimarySurface, nullptr, black, "Cannot clear Grid Surface to FillColor");
                TheGridDeviceLinks.presentWholeScreen();
            }
            Fill(GuiPrimarySurface, nullptr, black, "Cannot clear Grid Surface to FillColor");
            // The pointer the program draws itself was cleared with the
            // pages: putting back what it saved under it would bring the
            // old picture back around the panel.
            GuiCursorPagesCleared();
        }
        if (pointerShown) mouse->SetHidden(false);
    }
    // The screen has to be known before SetUpPanel centres it, and it has to be centred before
    // DrawScreen, because element text is laid out from the screen's position.
    screen = MenuScreenAt(screenIndex);
    SetUpPanel();
    hovered = highlighted = nullptr;
    previousHighlight[0] = previousHighlight[1] = nullptr;
    while (items) PopGridItem();
    DrawScreen(contentSurface);
    // A tenth of the way from the frame to the middle. For a panel 460 wide with a border of 10
    // this is 22 per step, so ten steps move a door half by 220, half the inner width.
    doorStepX = float(panelWidth / 2 - frameBorderX) * 0.1f;
    doorStepY = float(panelHeight / 2 - frameBorderY) * 0.1f;
    doorOffsetX = doorOffsetY = 0.0f;
    doorStep = 0;
    ComposePanel(true);
    const float mx = float(GetMouseX()), my = float(GetMouseY());
    // The zoom grows from the pointer towards the four panel edges. With the pointer at 300 and
    // the left edge at 100 the step is 20: the rectangle starts at 280 and reaches 100 nine steps
    // later.
    openingStep[0] = (mx - float(panel.left)) / 10.0f;
    openingStep[1] = (float(panel.right) - mx) / 10.0f;
    openingStep[2] = (my - float(panel.top)) / 10.0f;
    openingStep[3] = (float(panel.bottom) - my) / 10.0f;
    opening[0] = mx - openingStep[0];
    opening[1] = mx + openingStep[1];
    opening[2] = my - openingStep[2];
    opening[3] = my + openingStep[3];
    openingFrame = 0;
    if (InGame()) {
        GridDeviceShownInGame = 1;
        // A network game keeps running behind the menu. pauseHeld stops a page that is built again
        // from freezing the clock twice.
        if (!NetworkGameFlag && !pauseHeld) {
            TheGameClock.Freeze();
            pauseHeld = 1;
        }
    }
    // The cursor goes over the new picture.
    if (FastMouse* mouse = GetFastMouse()) mouse->Redraw(true, false);
    state = kGridOpening;
    // The page taken up: a player driven from outside knows his click or
    // key was seen, and waits for "menu_page" before the next.
    RunLog("menu_build\t%d", int(screenIndex));
}

void GridDevice::Opening() {
    const uint8_t phase = GuiAppPhase();
    // In a game and in phases 1 to 3 there is no zoom, and the state moves on to the doors within
    // this same call.
    const bool skip = InGame() || (phase >= 1 && phase <= 3);
    if (!skip) {
        ++openingFrame;
        // The last step takes the panel itself instead of the summed floats, so rounding cannot
        // leave an edge uncovered.
        DisplayRect r = openingFrame >= kGridSteps
                            ? panel
                            : Intersect(DisplayRect{int32_t(opening[0]), int32_t(opening[2]), int32_t(opening[1]),
                                                    int32_t(opening[3])},
                                        panel);
        r = Intersect(r, DisplayRect{0, 0, GuiScreenWidth, GuiScreenHeight});
        // r is in screen coordinates. Taking off the panel's corner gives the same place inside
        // the panel, which OnPanel then converts for the surface in use.
        if (!Empty(r))
            Copy(panelSurface, OnPanel(Offset(r, -panel.left, -panel.top)), GuiBackSurface, r, true);
        // The edges move after the copy, so the first frame shows the rectangle that Build
        // prepared.
        opening[0] -= openingStep[0];
        opening[1] += openingStep[1];
        opening[2] -= openingStep[2];
        opening[3] += openingStep[3];
        SetTitleStripReveal(panel.top);
        if (openingFrame < kGridSteps) return;
    }
    doorSound = 1;
    hovered = highlighted = nullptr;
    state = kGridDoorsOpening;
}

void GridDevice::DoorsOpening() {
    ++doorStep;
    doorOffsetX += doorStepX;
    doorOffsetY += doorStepY;
    // The doors are left out on the last step, so the finished picture does not depend on the
    // offsets having added up exactly.
    ComposePanel(doorStep < kGridSteps);
    CopyPanelToBack();
    ++pageCopies;
    // The flag makes the sound play on the first step only, not on all of them.
    if (doorSound) {
        PlayGridSound(kGridSoundDoor);
        doorSound = 0;
    }
    if (doorStep >= kGridSteps) {
        // Starting again at 0 makes Running copy the open panel to each flip page; otherwise one
        // page could still show an earlier door position.
        pageCopies = 0;
        state = kGridRunning;
        // The page takes clicks from the next frame on.
        RunLog("menu_page\t%d", int(screenIndex));
    }
}

void GridDevice::Running() {
    // Once every flip page holds the panel the copying stops, except in a game, where it goes on
    // each frame.
    if (pageCopies < FlipPageCount || InGame()) {
        CopyPanelToBack();
        ++pageCopies;
    }
    if (!CurrentModalBox) Interact();
    // Interact may have left the running state; the items are then no longer drawn over the page.
    if (state == kGridRunning) CopyItemsToBack();
}

// Input goes to one receiver per frame: the key prompt first, then the newest pop-up item, and the
// page's elements only when neither is there.
void GridDevice::Interact() {
    const int32_t mx = GetMouseX(), my = GetMouseY();
    const bool clicked = GetLeftClick(nullptr, nullptr, nullptr) != 0;
    bool itemWasOpen = false;
    if (IsKeyPromptActive()) {
        // The key prompt takes the input: no element reacts meanwhile.
    } else if (items) {
        itemWasOpen = true;
        // Any result but kGridItemOpen ends the item. The page is then redrawn, which resets the
        // page count and so brings back the pixels the item covered.
        if (items->Update() != kGridItemOpen) {
            PopGridItem();
            RedrawPage();
        }
    } else {
        // A highlight is drawn on one flip page at a time, so the last one is remembered per page;
        // the restoring loop below can then clear it from both.
        const int slot = FlipPageCount > 1 ? (FlipPageIndex & 1) : 0;
        MenuElement* before = highlighted;
        previousHighlight[slot] = before;
        highlighted = nullptr;
        hovered = nullptr;
        // The first element in list order that contains the pointer wins, even one that is not
        // clickable, and it hides later ones from the pointer.
        if (screen)
            for (MenuElement* e = screen->firstElement; e && !hovered; e = e->next)
                if (e->Contains(mx, my)) hovered = e;
        if (Clickable(hovered)) {
            GuiSelectCursor(1);
            hovered->Highlight();
        } else {
            GuiSelectCursor(0);
        }
        // A button held down counts on every frame, not just on the click; the sound below is
        // limited to the click.
        if ((GetMouseButtons() || clicked) && Clickable(hovered)) {
            // The element may write another page number into screenIndex, which DoorsClosing reads
            // once the doors are shut.
            const int result = hovered->Click(&screenIndex);
            pendingResult = result;
            if (MenuInputFlag) {
                if (clicked) PlayGridSound(kGridSoundClick);
                // A handled click stays on the page and only redraws it. Another result of 0 or
                // more leaves the page, and a negative one changes nothing.
                if (result == kMenuClickHandled) RedrawPage();
                else if (result >= 0) {
                    state = kGridDoorsClosing;
                    doorSound = 1;
                    // The click taken: the doors close on the page (for
                    // the page it names, or for the panel's end).
                    RunLog("menu_leave\t%d", int(screenIndex));
                }
            }
        }
        // An element no longer highlighted gets its own look back.
        for (MenuElement* old : previousHighlight)
            if (old && old != highlighted && GuiBackSurface) {
                // Two pixels are added to the drawn width and height, so a look slightly larger
                // than the measured text is covered as well.
                const DisplayRect r{old->drawnX, old->drawnY, old->drawnX + old->drawnWidth + 2,
                                    old->drawnY + old->drawnHeight + 2};
                Copy(contentSurface, r, GuiBackSurface, r, false);
            }
    }
    // itemWasOpen was noted before the item's update: an Escape that has just closed a pop-up must
    // not also close the menu. This way out skips the closing doors.
    if (state == kGridRunning && IsKeyPressed(kDeviceKeyEscape) && !IsKeyPromptActive() && !itemWasOpen) {
        state = kGridClosed;
        pendingResult = kGridResultClose;
        ResetTitleStrip();
        return;
    }
    const bool keyChanged = ShowKeyPrompt();
    // Besides the key prompt, redrawRequest lets other code ask for a redraw; it is cleared first,
    // so one request gives one redraw.
    if (keyChanged || redrawRequest) {
        redrawRequest = 0;
        RedrawPage();
    }
}

void GridDevice::DoorsClosing() {
    --doorStep;
    doorOffsetX -= doorStepX;
    doorOffsetY -= doorStepY;
    // Set to exactly 0, since repeated float subtraction may leave a small gap between the door
    // halves.
    if (doorStep <= 0) doorOffsetX = doorOffsetY = 0.0f;
    ComposePanel(true);
    CopyPanelToBack();
    if (doorSound) {
        PlayGridSound(kGridSoundDoor);
        doorSound = 0;
    }
    if (doorStep > 0) return;
    // Result 0 with a page number other than 0 means a change of page. It is swapped while the
    // doors hide it, and doorStep and the offsets are already at their shut values, so
    // DoorsOpening can start without the zoom.
    if (pendingResult == 0 && screenIndex != 0) {
        while (items) PopGridItem();
        screen = MenuScreenAt(screenIndex);
        SetUpPanel();
        DrawScreen(contentSurface);
        doorStepX = float(panelWidth / 2 - frameBorderX) * 0.1f;
        doorStepY = float(panelHeight / 2 - frameBorderY) * 0.1f;
        ComposePanel(true);
        CopyPanelToBack();
        hovered = highlighted = nullptr;
        previousHighlight[0] = previousHighlight[1] = nullptr;
        doorSound = 1;
        state = kGridDoorsOpening;
        return;
    }
    // The menu is ending: both surfaces are blanked so that no part of the old page remains in
    // them.
    Fill(contentSurface, nullptr, fillColour, "Cannot clear Grid Surface to FillColor");
    const DisplayRect all = OnPanel(panelOwn);
    Fill(panelSurface, &all, fillColour, "Cannot clear Grid Surface to FillColor");
    ResetTitleStrip();
    state = kGridClosed;
}

void GridDevice::Closed() {
    if (!InGame()) ResetMainMenu();
    // Finish runs on the next Frame call, not in this one.
    state = kGridFinish;
}

// Places the item below the element if it fits, else above, else beside it. The element must have
// been drawn already, because its drawn rectangle is the anchor.
void GridDevice::PlaceGridItem(MenuElement* element, GridItem* item) {
    if (!element || !item) return;
    const int32_t w = item->width, h = item->height;
    const int32_t ex = element->drawnX, ey = element->drawnY, eb = ey + element->drawnHeight;
    int32_t x = ex, y = 0;
    if (x + w > inner.right) x = inner.right - w;
    // For an inner bottom of 440, an element at 400..420 and an item 60 high, 480 is too low, so
    // the item goes above and starts at 340.
    if (eb + h <= inner.bottom) {
        y = eb;
    } else if (ey - h >= inner.top) {
        y = ey - h;
    } else {
        // Neither above nor below fits: the item stands on the inner bottom, moved right of the
        // element, else left, else to the inner left edge, to keep the element visible where
        // possible.
        y = inner.bottom - h;
        if (ex + element->drawnWidth + w <= inner.right) x = ex + element->drawnWidth;
        else if (ex - w >= inner.left) x = ex - w;
        else x = inner.left;
    }
    // The left and top limits are applied last, so an item larger than the inner area runs over at
    // the right or bottom and keeps its start in view.
    x = std::max(x, inner.left);
    y = std::max(y, inner.top);
    item->rect = DisplayRect{x, y, x + w, y + h};
}

namespace {
// Puts a new item at the head of the list, where it takes the input from older ones. The device
// owns it, and the returned pointer is valid until PopGridItem deletes it.
template <typename T>
T* Push(GridDevice& g, MenuElement* element) {
    T* item = new T;
    item->background = g.fillColour;
    item->element = element;
    item->next = g.items;
    g.items = item;
    return item;
}
}  // namespace

// Only pushes the list; unlike in CreateGridConfirm, no Init or placing happens here.
GridPopupList* GridDevice::CreateGridPopupList(MenuElement* element) { return Push<GridPopupList>(*this, element); }

GridTextEntry* GridDevice::CreateGridTextEntry(MenuElement* element) { return Push<GridTextEntry>(*this, element); }

GridConfirm* GridDevice::CreateGridConfirm(MenuElement* element, int code) {
    GridConfirm* item = Push<GridConfirm>(*this, element);
    // The order matters: Init reads the code to choose the question, and PlaceGridItem needs the
    // size that Init gives the item.
    item->code = code;
    item->Init();
    PlaceGridItem(element, item);
    return item;
}

void GridDevice::PopGridItem() {
    GridItem* item = items;
    if (!item) return;
    // The item is unlinked before it is deleted, so the list never holds a dead pointer. Each call
    // shortens the list by one, which ends the loops that empty it.
    items = item->next;
    delete item;
}

}  // namespace velmora
