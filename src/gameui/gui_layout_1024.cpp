// The 1024 x 768 layout: its record and the placed records of its main
// sprite table (the second and tree tables share the cursor frames and
// placeholders of the wider layouts).
#include "gameui/gui_layout_data.h"

namespace velmora {

const GuiLayout kGuiLayout1024 = {
    1024, 768,
    2, 18, 128, 94,      // margins around the framed 3D view
    600, 0,              // colour swatches in the main sheet
    900, 22, 1020,       // tree origin and right edge
    4, 144,              // builder tree origin
    "MESSAGE", "NAV PT", "GOALS", "WIND %d",
};

namespace {

constexpr GuiSpriteRow kMainRows[] = {
    // 0-7: the team icons, remapped to the team's colours when drawn.
    {0, MakeSprite(0, 0, 0, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {1, MakeSprite(0, 0, 20, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {2, MakeSprite(0, 0, 40, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {3, MakeSprite(0, 0, 60, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {4, MakeSprite(0, 0, 80, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {5, MakeSprite(0, 0, 100, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {6, MakeSprite(0, 0, 120, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    {7, MakeSprite(0, 0, 140, 0, 16, 16, 0, 0, kGuiSheetMain, kGuiSheetMain)},
    // 16, 17: the builder's marks, drawn straight on the back buffer.
    {16, MakeSprite(4, 4, 0, 96, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},
    {17, MakeSprite(16, 4, 0, 96, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},
    {221, MakeSprite(896, 18, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel
    {222, MakeSprite(896, 20, 0, 0, 128, 260, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // tree panel, wide screens
    {230, MakeSprite(904, 578, 0, 20, 112, 112, 0, 0, kGuiSheetMain, kGuiSheetMain)},  // radar face
    {242, MakeSprite(258, 0, 128, 0, 380, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // heading tape panel
    {243, MakeSprite(904, 688, 128, 20, 112, 18, 0, 0, kGuiSheetPanels, kGuiSheetPanels)},  // speed tape panel
};

}  // namespace

std::span<const GuiSpriteRow> MainSpriteRows1024() { return kMainRows; }

}  // namespace velmora
