/*
 * Notes the panel updates and most of the draws by name in the call trace, and draws the three
 * resource counters as plain filled boxes. CounterBox works out where a counter stands, and
 * DrawOreRockCrystal fills the boxes the panel mask asks for and reports them to the screen.
 */
#include "gameui/panels/hud_panels.h"

#include "gameui/draw2d/draw_shapes.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "platform/debug/call_trace.h"

namespace velmora {

void UpdateHeadingTape(GameScreenGui& gui) { TraceCall("UpdateHeadingTape", &gui); }
void UpdateSpeed(GameScreenGui& gui) { TraceCall("UpdateSpeed", &gui); }
void UpdateWind(GameScreenGui& gui) { TraceCall("UpdateWind", &gui); }
void UpdateInfoPanelMode(GameScreenGui& gui) { TraceCall("UpdateInfoPanelMode", &gui); }

ClipRect CounterBox(int32_t counter) {
    // Three boxes in the top bar's right end, left of the tree panel.
    const int32_t right = CurrentGuiLayout ? CurrentGuiLayout->width - CurrentGuiLayout->marginRight : 512;
    // Without a layout the right end is 512, so the boxes start at 452, 472 and 492; each is 16
    // wide with a gap of 4 after it.
    const int32_t left = right - 3 * 20 + counter * 20;
    return ClipRect{left, 4, left + 16, 14};
}

void DrawOreRockCrystal(GameScreenGui& gui) {
    const int32_t values[3] = {gui.shownOre, gui.shownRock, gui.shownCrystal};
    for (int32_t i = 0; i < 3; ++i) {
        // Bits 0 to 2 follow the order of the values, so of the three counters a mask of 5 draws
        // ore and crystal.
        if (!(gui.panelMask & (1u << i))) continue;
        const ClipRect box = CounterBox(i);
        // Only the low byte picks the colour, so values of 0 and 256 look the same.
        FillRectRows(box.left, box.top, box.right - box.left, box.bottom - box.top, uint8_t(values[i] & 0xFF),
                     FullScreenClip);
        // The reported rectangle must match the filled one, 16 by 10 pixels.
        gui.AddRect(box.left, box.top, box.right - box.left, box.bottom - box.top, 1, 1);
    }
}

void DrawHeadingTape(GameScreenGui& gui) { TraceCall("DrawHeadingTape", &gui); }
void DrawSpeedPanel(GameScreenGui& gui) { TraceCall("DrawSpeedPanel", &gui); }
void DrawWindPanel(GameScreenGui& gui) { TraceCall("DrawWindPanel", &gui); }
void DrawGoalsPanel(GameScreenGui& gui) { TraceCall("DrawGoalsPanel", &gui); }
void DrawInfoPanel(GameScreenGui& gui) { TraceCall("DrawInfoPanel", &gui); }
void DrawAutoTargetLine(GameScreenGui& gui) { TraceCall("DrawAutoTargetLine", &gui); }
void DrawChatBox(GameScreenGui& gui) { TraceCall("DrawChatBox", &gui); }
// Any box number other than 1 is traced as box 2.
void DrawMessageBox(GameScreenGui& gui, int32_t box) { TraceCall(box == 1 ? "DrawMessageBox:1" : "DrawMessageBox:2", &gui); }
void DrawViewSurround(GameScreenGui& gui) { TraceCall("DrawViewSurround", &gui); }
void CopyMessageBoxes(GameScreenGui& gui) { TraceCall("CopyMessageBoxes", &gui); }

int32_t CountUnitTypeFields(const UnitType*) { return 0; }

}  // namespace velmora
