// The 640 x 480 layout: its record and the placed records of its main
// sprite table (the second and tree tables share the cursor frames and
// placeholders of the wider layouts).
#include "gameui/gui_layout_data.h"

namespace velmora {

const GuiLayout kGuiLayout640 = {
    640, 480,
    2, 18, 128, 94,      // margins around the framed 3D view
    600, 0,              // colour swatches in the main sheet
    516, 145, 636,      // tree origin and right edge
    4, 144,              // builder tree origin
    "MESSAGE", "NAV PT", "GOALS", "WIND %d",
    628, 396, 92, 72,     // close-up window: right offset, y, size
    {8, 392, 108, 472},   // close-up frame
    {20, 71, 108, 139}, // builder close-up frame
    HudPanelLayoutFor(640, 480),
    ControlLayoutFor(640, 480),
};

namespace {

constexpr GuiSpriteRow kMainRows640[] = {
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
    {12, MakeSprite(12, 396, kCloseUpSheetX, kCloseUpSheetY, kCloseUpWidth, kCloseUpHeight, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // close-up background, on the back buffer
    {14, MakeSprite(24, 71, kCloseUpSheetX, kCloseUpSheetY, kCloseUpWidth, kCloseUpHeight, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // close-up background, builder tree screen
    {18, MakeSprite(8, 392, 128, 134, 100, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // close-up frame
    {72, MakeSprite(54, 428, kCannotAffordSheetX, kBuilderMarkSheetY, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},  // cannot-afford mark over the close-up
    {178, MakeSprite(0, 0, 0, 262, 66, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, left end
    {179, MakeSprite(66, 0, 0, 262, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar under the heading tape
    {180, MakeSprite(446, 0, 380, 262, 66, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, right end
    {181, MakeSprite(512, 0, 446, 262, 64, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar over the tree
    {182, MakeSprite(576, 0, 510, 262, 64, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // top bar, right corner
    {224, MakeSprite(116, 392, 228, 300, 390, 80, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // information panel
    {229, MakeSprite(504, 386, 0, 262, 8, 8, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // frame corner
    {240, MakeSprite(0, 386, 128, 380, 512, 94, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // bottom panel
    {241, MakeSprite(512, 278, 512, 40, 128, 202, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // radar surround
    {221, MakeSprite(512, 18, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel
    // 222 is drawn only on screens wider than 640: the placeholder here.
    {230, MakeSprite(520, 290, 0, 20, 112, 112, 0, 0, kGuiSheetMain, kGuiSheetMain)},  // radar face
    {242, MakeSprite(66, 0, 128, 0, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // heading tape panel
};

}  // namespace

std::span<const GuiSpriteRow> MainSpriteRows640() { return kMainRows640; }

}  // namespace velmora
