// The 800 x 600 layout: its record and the placed records of its main
// sprite table (the second and tree tables share the cursor frames and
// placeholders of the wider layouts).
#include "gameui/gui_layout_data.h"

namespace velmora {

const GuiLayout kGuiLayout800 = {
    800, 600,
    2, 18, 128, 94,      // margins around the framed 3D view
    600, 0,              // colour swatches in the main sheet
    676, 145, 796,      // tree origin and right edge
    4, 144,              // builder tree origin
    "MESSAGE", "NAV PT", "GOALS", "WIND %d",
    788, 516, 92, 72,     // close-up window: right offset, y, size
    {8, 512, 108, 592},   // close-up frame
    {20, 71, 108, 139}, // builder close-up frame
    HudPanelLayoutFor(800, 600),
    ControlLayoutFor(800, 600),
};

namespace {

constexpr GuiSpriteRow kMainRows800[] = {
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
    {12, MakeSprite(12, 516, kCloseUpSheetX, kCloseUpSheetY, kCloseUpWidth, kCloseUpHeight, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // close-up background, on the back buffer
    {14, MakeSprite(24, 71, kCloseUpSheetX, kCloseUpSheetY, kCloseUpWidth, kCloseUpHeight, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // close-up background, builder tree screen
    {18, MakeSprite(8, 512, 128, 134, 100, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // close-up frame
    {72, MakeSprite(54, 548, kCannotAffordSheetX, kBuilderMarkSheetY, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // cannot-afford mark over the close-up
    {178, MakeSprite(0, 0, 0, 262, 66, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, left end
    {179, MakeSprite(66, 0, 0, 262, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar under the heading tape
    {180, MakeSprite(446, 0, 380, 262, 226, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, right end
    {181, MakeSprite(672, 0, 0, 280, 64, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar over the tree
    {182, MakeSprite(736, 0, 64, 280, 64, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, right corner
    {224, MakeSprite(116, 512, 228, 300, 390, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // information panel
    {226, MakeSprite(512, 506, 128, 380, 160, 94, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // bottom panel, wide screens
    {227, MakeSprite(512, 512, 228, 300, 150, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // message panel, wide screens
    {228, MakeSprite(672, 278, 512, 0, 128, 120, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // right column, wide screens
    {229, MakeSprite(664, 506, 0, 262, 8, 8, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // frame corner
    {240, MakeSprite(0, 506, 128, 380, 512, 94, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // bottom panel
    {241, MakeSprite(672, 398, 512, 40, 128, 202, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // radar surround
    {221, MakeSprite(672, 18, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel
    {222, MakeSprite(672, 20, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel, wide screens
    {230, MakeSprite(680, 410, 0, 20, 112, 112, 0, 0, kGuiSheetMain, kGuiSheetMain)},  // radar face
    {242, MakeSprite(146, 0, 128, 0, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // heading tape panel
};

}  // namespace

std::span<const GuiSpriteRow> MainSpriteRows800() { return kMainRows800; }

}  // namespace velmora
