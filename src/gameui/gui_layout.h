// The in-game 2D interface's layout and drawing flags.
//
// First version: the layout choice and the flags are kept, nothing is drawn.
#pragma once

#include <cstdint>

namespace velmora {

// Chooses the interface layout for the display width.
void SelectGuiLayout(int32_t width);
int32_t SelectedGuiLayoutWidth();

// The two drawing flags of the in-game 2D code (hardware textured display:
// first 1, second 0; otherwise the reverse).
extern uint8_t InGameDrawFlagA;
extern uint8_t InGameDrawFlagB;
// The 2D interface's screen size and full-screen byte.
extern uint16_t GuiScreenWidth;
extern uint16_t GuiScreenHeight;
extern uint8_t GuiFullScreen;

// The selection tree's music-mood state byte (non-zero: mood 2).
extern uint8_t MenuTreeMoodState;
// The 2D overlay's per-frame counter, cleared before the ticks.
extern int32_t OverlayFrameCounter;

}  // namespace velmora
