// The screen manager's per-frame update and drawing.
#include <cstdint>
#include <initializer_list>

#include "fort/fort.h"
#include "frontend/front_end_cursor_state.h"
#include "game/camera_requests.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/radar/nav_markers.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_state.h"
#include "gui/gui_screens.h"
#include "script/script_vm.h"

namespace velmora {
namespace {

// HUD sprites by number.
enum : int {
    kSpriteBuilderMarkA = 16,
    kSpriteBuilderMarkB = 17,
    kSpriteCloseUpFrame = 18,
    // The drawing loop runs from this number through kSpriteTopBarLast, so 178 to 182 must stay
    // consecutive.
    kSpriteTopBarFirst = 178,
    kSpriteTopBarSecond = 179,
    kSpriteTopBarLast = 182,
    kSpriteTreePanel = 221,
    kSpriteTreePanelWide = 222,
    kSpriteBuilderScreen = 223,
    kSpriteInfoPanel = 224,
    kSpriteWideFirst = 226,
    kSpriteWideLast = 228,
    kSpriteFrameCorner = 229,
    // First of eight consecutive pictures: while the radar opens, DrawGameScreenGui steps through
    // 230 to 237, then rests on 230.
    kSpriteRadarFrame = 230,
    kSpriteBottomPanel = 240,
    kSpriteRadarSurround = 241,
    kSpriteSpeedPanel = 243,
};
constexpr int kBorderColour = 36;

// Reads through the sprite table without a test, so callers check HasSprites first.
const GuiSprite& Hud(int n) { return CurrentGuiSprites.main[n]; }

// With no layout set the screen counts as narrow, and the extra wide-screen sprites are skipped.
bool WideScreen() { return CurrentGuiLayout && CurrentGuiLayout->width > 640; }

bool HasSprites() { return CurrentGuiSprites.main != nullptr; }

}  // namespace

// Decides what the next draw has to repaint: a panel's bit in panelMask is cleared first and set
// again only when its content or the whole screen changed. DrawGameScreenGui reads those bits, so
// this has to run before it.
void UpdateGameScreenGui() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui) return;
    const bool builderTree = HudBuilderTreeMode();
    ResetPlayerFortIfPending();
    gui->UpdateOreRockCrystal();

    gui->panelMask &= ~uint32_t(kMaskRadar);
    if (gui->appliedViewMode != 2 && !builderTree) {
        // Integer division gives two successive frames the same number (10 and 11 both give 5), so
        // the radar is repainted every second frame unless a full redraw forces it.
        const int32_t halfFrame = int32_t(TheGameClock.frameCount / 2);
        if (gui->fullRedraw || halfFrame != gui->radarHalfFrame) {
            gui->radarHalfFrame = halfFrame;
            gui->panelMask |= kMaskRadar;
        }
    }

    UpdateHeadingTape(*gui);
    UpdateSpeed(*gui);
    UpdateWind(*gui);

    gui->panelMask &= ~uint32_t(kMaskGoalsPanel);
    // A requested page is shown only once the clock has passed goalsPageRequestTime; until then
    // the old page stays up.
    if (gui->goalsPageRequested != gui->goalsPageShown && TheGameClock.Now() > gui->goalsPageRequestTime) {
        gui->goalsPageShown = gui->goalsPageRequested;
        gui->goalsRedrawRequest = 1;
    }
    // A script's new text on the MESSAGE page (a machine's text is cleared
    // at the start of each of its runs: that alone leaves the page as drawn).
    const char* text = MissionMachine ? MissionMachine->currentText : nullptr;
    if (gui->goalsPageShown == kGoalsPageMessage && text && text != gui->messagePageText) gui->goalsRedrawRequest = 1;
    // The request is cleared only while the framed view is up. One raised in another view mode or
    // in the builder tree stays pending until the panel can be drawn again.
    if (gui->appliedViewMode == 0 && !builderTree) {
        if (gui->fullRedraw || gui->goalsRedrawRequest) gui->panelMask |= kMaskGoalsPanel;
        gui->goalsRedrawRequest = 0;
    }

    gui->UpdateCloseUpUnit();
    UpdateInfoPanelMode(*gui);

    gui->panelMask &= ~uint32_t(kMaskSelection);
    if (!builderTree) {
        // The line shows the auto-target setting the selected units share
        // (the tree's update gathers it this frame), so a jewel that
        // changes their setting changes the line.
        const int32_t id =
            (gui->infoPanelMode == 1 || gui->infoPanelMode == 4) ? TreeSelection.selectionId : -1;
        // An id of -1 stands for no selection to show, so leaving info modes 1 and 4 also counts
        // as a change and repaints the line once.
        if (id != gui->shownSelectionId) {
            gui->shownSelectionId = id;
            gui->panelMask |= kMaskSelection;
        }
    }
}

// Draws the fixed frame pictures and records the rectangles they cover. The builder screen is
// drawn whole on each call and ends the function. The framed view (mode 0) paints only on a full
// redraw or when the tree background is due, while mode 1 records its two panels every frame.
void DrawScreenFrame() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui || !HasSprites()) return;
    const ClipRect& clip = FullScreenClip;
    if (HudBuilderTreeMode()) {
        gui->DrawSpriteAndAdd(Hud(kSpriteBuilderScreen), clip, 0, kPanelList, 1);
        return;
    }
    const int32_t mode = gui->appliedViewMode;
    if (gui->fullRedraw && mode == 0) {
        // The two columns left of the view, between the top bar and the
        // bottom panel.
        const GuiSprite& top = Hud(kSpriteTopBarFirst);
        const GuiSprite& bottom = Hud(kSpriteBottomPanel);
        // A sprite's top edge is y less its hot spot. With a top bar at 0 and 18 high, and a
        // bottom panel starting at 390, the columns start at 18 and are 372 long.
        const int32_t y0 = top.y - top.hotY + top.height;
        const int32_t length = (bottom.y - bottom.hotY) - y0;
        if (length > 0 && DrawPrimitiveTable.DrawVSpan) {
            DrawPrimitiveTable.DrawVSpan(0, y0, length, GuiColours[kBorderColour], clip);
            DrawPrimitiveTable.DrawVSpan(1, y0, length, GuiColours[kBorderColour], clip);
        }
        // One rectangle two pixels wide covers both columns.
        if (length > 0) gui->AddRect(0, y0, 2, length, kPanelList, 1);
        // The bar's pieces pass no list here; the single rectangle added below, from the left edge
        // of sprite 178 to the right edge of 179, stands for the bar.
        for (int n = kSpriteTopBarFirst; n <= kSpriteTopBarLast; ++n) gui->DrawSpriteAndAdd(Hud(n), clip, 0, 0, 0);
        const GuiSprite& second = Hud(kSpriteTopBarSecond);
        const int32_t left = top.x - top.hotX, right = second.x - second.hotX + second.width;
        gui->AddRect(left, top.y - top.hotY, right - left, top.height, kPanelList, 1);
        for (int n : {kSpriteBottomPanel, kSpriteRadarSurround, kSpriteCloseUpFrame, kSpriteInfoPanel})
            gui->DrawSpriteAndAdd(Hud(n), clip, 0, kPanelList, 1);
        if (WideScreen())
            for (int n = kSpriteWideFirst; n <= kSpriteWideLast; ++n) gui->DrawSpriteAndAdd(Hud(n), clip, 0, kPanelList, 1);
        gui->DrawSpriteAndAdd(Hud(kSpriteFrameCorner), clip, 0, kPanelList, 1);
    } else if (gui->fullRedraw && mode == 1) {
        gui->DrawSpriteAndAdd(Hud(kSpriteRadarSurround), clip, 0, kPanelList, 1);
        gui->DrawSpriteAndAdd(Hud(kSpriteSpeedPanel), clip, 0, kPanelList, 1);
    } else if (mode == 1) {
        // Copied again every frame over the freshly rendered full-screen view.
        gui->AddSpriteRect(Hud(kSpriteRadarSurround), kPanelList, 1);
        gui->AddSpriteRect(Hud(kSpriteSpeedPanel), kPanelList, 1);
    }
    // DrawGameScreenGui sets this flag on a full redraw before calling here, so the tree panel
    // comes back together with the frame.
    if (gui->treeBackgroundRedraw && mode == 0) {
        gui->DrawSpriteAndAdd(Hud(kSpriteTreePanel), clip, 0, kPanelList, 1);
        if (WideScreen()) gui->DrawSpriteAndAdd(Hud(kSpriteTreePanelWide), clip, 0, kPanelList, 1);
    }
}

// Repaints part of the tree's background from the panel sprites. It does nothing in views where
// that panel is not on the screen.
void GameScreenGui::RestoreTreePanel(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!HasSprites() || appliedViewMode != 0 || HudBuilderTreeMode()) return;
    DrawSpritePiece(Hud(kSpriteTreePanel), x, y, width, height, kPanelList);
    if (WideScreen()) DrawSpritePiece(Hud(kSpriteTreePanelWide), x, y, width, height, kPanelList);
}

void DrawTreePanel() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui) return;
    const MenuTreeViewState& tree = TheMenuTreeViews;
    const int32_t x = CurrentGuiLayout ? CurrentGuiLayout->treeOriginX : 0;
    const int32_t y = CurrentGuiLayout ? CurrentGuiLayout->treeOriginY : 0;
    const int32_t mode = gui->appliedViewMode;
    if (mode == 0) {
        // Camera command mode swaps the fort list for the building list. Each list has its own
        // scroll offset and bar, 0 for forts and 1 for buildings; an offset of 30 draws the list
        // 30 pixels higher while the other roots stay put.
        if (CameraCommandMode() != 0) {
            DrawTreeRoot(MenuTreeRoot::kJewels, x, y);
            DrawTreeRoot(MenuTreeRoot::kCommands, x, y);
            DrawTreeRoot(MenuTreeRoot::kBuildingList, x, y - tree.scrollOffset[1]);
            DrawTreeRoot(MenuTreeRoot::kInfoButtons, x, y);
            DrawTreeScrollBar(1);
        } else {
            DrawTreeRoot(MenuTreeRoot::kForts, x, y - tree.scrollOffset[0]);
            DrawTreeRoot(MenuTreeRoot::kJewels, x, y);
            DrawTreeRoot(MenuTreeRoot::kCommands, x, y);
            DrawTreeRoot(MenuTreeRoot::kInfoButtons, x, y);
            DrawTreeScrollBar(0);
        }
    }
    // Drawn after the other roots so that an open tooltip lies over them. View mode 2 shows no
    // part of the tree.
    if (mode == 0 || mode == 1) {
        DrawTreeRoot(MenuTreeRoot::kSecondCommands, x, y);
        if (tree.currentItem && tree.tooltipOpen) DrawCurrentItemTooltip();
    }
}

// Draws one frame of the interface from the bits UpdateGameScreenGui left in panelMask. The frame
// pictures come first, then the panels, then the tree on top.
void DrawGameScreenGui() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui) return;
    gui->panelCount = 0;
    // Rectangles remembered from earlier frames mean nothing once everything is repainted, so
    // their counts are dropped. This must precede DrawScreenFrame, which reads
    // treeBackgroundRedraw.
    if (gui->fullRedraw) {
        gui->previousPanelCount = 0;
        gui->restoreCount = 0;
        gui->previousRestoreCount = 0;
        gui->treeBackgroundRedraw = 1;
    }
    DrawScreenFrame();
    DrawOreRockCrystal(*gui);

    if ((gui->panelMask & kMaskRadar) && HasSprites()) {
        int sprite = kSpriteRadarFrame;
        if (gui->radarOpenCountdown > 0) {
            // A countdown of 8 picks sprite 230 and 1 picks 237. It must not start above 8, or the
            // number would fall below the radar frames. It drops only when the radar is drawn, so
            // the opening keeps the radar's pace.
            sprite = kSpriteRadarFrame + (8 - gui->radarOpenCountdown);
            --gui->radarOpenCountdown;
        }
        gui->DrawSpriteAndAdd(Hud(sprite), FullScreenClip, 0, kPanelList, 1);
        DrawRadar();
    }

    DrawHeadingTape(*gui);
    DrawSpeedPanel(*gui);
    DrawWindPanel(*gui);
    DrawGoalsPanel(*gui);
    DrawInfoPanel(*gui);
    DrawAutoTargetLine(*gui);
    DrawChatBox(*gui);
    DrawMessageBox(*gui, 1);
    DrawMessageBox(*gui, 2);
    DrawViewSurround(*gui);

    if (TheMenuTreeViews.built && FollowedFort()) {
        if (HudBuilderTreeMode()) {
            const int32_t x = CurrentGuiLayout ? CurrentGuiLayout->builderTreeOriginX : 0;
            const int32_t y = CurrentGuiLayout ? CurrentGuiLayout->builderTreeOriginY : 0;
            // The builder's list shares scroll offset 1 with the building list of the normal tree
            // panel.
            DrawTreeRoot(MenuTreeRoot::kBuilderBuildingList, x, y - TheMenuTreeViews.scrollOffset[1]);
            DrawTreeScrollBar(1);
            DrawTreeRoot(MenuTreeRoot::kBuilderInfo, x, y);
            if (TheMenuTreeViews.currentItem && TheMenuTreeViews.tooltipOpen) DrawCurrentItemTooltip();
        } else {
            DrawTreePanel();
        }
    }
}

// Draws what must lie over the finished interface: builder marks, pointer marks, world markers,
// the tooltip and message boxes, with the software cursor last so that nothing here covers it.
void DrawScreenTopLayer() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui) return;
    const MenuTreeViewState& tree = TheMenuTreeViews;
    const Fort* fort = FollowedFort();
    if (HudBuilderTreeMode() && HasSprites()) {
        BlitSpriteAtOwnPos(Hud(kSpriteBuilderMarkA), FullScreenClip, 1, 0);
        BlitSpriteAtOwnPos(Hud(kSpriteBuilderMarkB), FullScreenClip, 1, 0);
    }
    // Outside camera command mode the pointer marks need the framed view, and a front-end item
    // gets its marks only when no tree item is current. In command mode the view mode is not
    // asked.
    if (CameraCommandMode() == 0) {
        if (gui->appliedViewMode == 0) {
            if (tree.currentItem) DrawCurrentItemPointerMarks(tree.pointerMode);
            else if (tree.frontEndItemShown) DrawFrontEndItemPointerMarks(0);
        }
        if (fort && (fort->effectiveFlags & kFortFlagWorldMarkers)) DrawTreeWorldMarkers();
    } else if (tree.currentItem) {
        DrawCurrentItemPointerMarks(tree.pointerMode);
    }
    if (tree.currentItem && tree.tooltipOpen && gui->appliedViewMode != 2) ShowCurrentItemTooltip();
    CopyMessageBoxes(*gui);
    // The frame in which the in-game menu opens is the picture the menu
    // keeps behind its panel: the pointer, drawn over the menu by the
    // menu's own frames, is left out of it, or it would stay there, still.
    const bool menuOpening = TheInGameMenu && TheInGameMenu->open;
    // A null fort also means no software cursor, since the flag that asks for it is the fort's.
    if (!FrontEndCursorSetActive && !menuOpening && fort && (fort->effectiveFlags & kFortFlagSoftwareCursor))
        DrawSoftwareCursor();
}

}  // namespace velmora
