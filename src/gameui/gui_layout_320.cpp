// The 320 x 240 layout, derived from the 640 one: it serves tests of the
// narrow screen's paths (no display mode is that narrow). Its sprite tables
// are the 640 tables at half scale, read from the "low" sheets.
#include "gameui/gui_layout_data.h"

namespace velmora {

const GuiLayout kGuiLayout320 = {
    320, 240,
    0, 9, 96, 59,   // margins around the framed 3D view
    280, 0,         // colour swatches in the low main sheet
    258, 11, 318,   // tree origin and right edge
    2, 72,          // builder tree origin
    "MSG", "NAV", "GOALS", "W- %d",
    314, 198, 46, 36,   // close-up window: right offset, y, size
    {4, 196, 54, 236},  // close-up frame
    {10, 35, 54, 69},   // builder close-up frame
    HudPanelLayoutFor(320, 240),
};

}  // namespace velmora
