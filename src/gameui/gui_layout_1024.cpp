// The 1024 x 768 layout: its record and the placed records of its main
// sprite table (the second and tree tables share the cursor frames and
// placeholders of the wider layouts).
#include "gameui/gui_layout_data.h"

namespace velmora {

const GuiLayout kGuiLayout1024 = {
    1024, 768,
    2, 18, 128, 94,      // margins around the framed 3D view
    600, 0,              // colour swatches in the main sheet
    900, 145, 1020,      // tree origin and right edge
    4, 144,              // builder tree origin
    "MESSAGE", "NAV PT", "GOALS", "WIND %d",
    1012, 684, 92, 72,     // close-up window: right offset, y, size
    {8, 680, 108, 760},   // close-up frame
    {20, 71, 108, 139}, // builder close-up frame
    HudPanelLayoutFor(1024, 768),
    ControlLayoutFor(1024, 768),
};

namespace {

constexpr GuiSpriteRow kMainRows1024[] = {
    // 0-7: the team icons, remapped to the team's colours when drawn.
    {0, MakeSprite(0, 0, 0, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {1, MakeSprite(0, 0, 20, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {2, MakeSprite(0, 0, 40, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {3, MakeSprite(0, 0, 60, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {4, MakeSprite(0, 0, 80, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {5, MakeSprite(0, 0, 100, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {6, MakeSprite(0, 0, 120, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {7, MakeSprite(0, 0, 140, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    // The HUD's frame around the 3D view and the close-up window.
    {12, MakeSprite(12, 684, kCloseUpSheetX, kCloseUpSheetY, kCloseUpWidth, kCloseUpHeight, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // close-up background, on the back buffer
    {14, MakeSprite(24, 71, kCloseUpSheetX, kCloseUpSheetY, kCloseUpWidth, kCloseUpHeight, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // close-up background, builder tree screen
    {18, MakeSprite(8, 680, 128, 134, 100, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // close-up frame
    {72, MakeSprite(54, 716, kCannotAffordSheetX, kBuilderMarkSheetY, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // cannot-afford mark over the close-up
    {178, MakeSprite(0, 0, 0, 262, 258, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, left end
    {179, MakeSprite(258, 0, 0, 262, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar under the heading tape
    {180, MakeSprite(638, 0, 380, 262, 258, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, right end
    {181, MakeSprite(896, 0, 0, 280, 64, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar over the tree
    {182, MakeSprite(960, 0, 64, 280, 64, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, right corner
    {224, MakeSprite(116, 680, 228, 300, 390, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // information panel
    {226, MakeSprite(512, 674, 128, 380, 384, 94, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // bottom panel, wide screens
    {227, MakeSprite(520, 680, 228, 300, 370, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // message panel, wide screens
    {228, MakeSprite(896, 278, 512, 0, 128, 288, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // right column, wide screens
    {229, MakeSprite(888, 674, 0, 262, 8, 8, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // frame corner
    {240, MakeSprite(0, 674, 128, 380, 512, 94, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // bottom panel
    {241, MakeSprite(896, 566, 512, 40, 128, 202, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // radar surround
    {221, MakeSprite(896, 18, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel
    {222, MakeSprite(896, 20, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel, wide screens
    {230, MakeSprite(904, 578, 0, 20, 112, 112, 0, 0, kGuiSheetMain, kGuiSheetMain)},  // radar face
    {242, MakeSprite(258, 0, 128, 0, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // heading tape panel
};

}  // namespace

std::span<const GuiSpriteRow> MainSpriteRows1024() { return kMainRows1024; }

}  // namespace velmora
