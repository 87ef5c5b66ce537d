// Where the tree's controls put what the main sprite table does not place:
// the builder's fixed info button, the jewels' hit height, the text offsets of the buttons and
// the goals-page and nav-point letters, the bevel round the words of a
// worded button. One row per layout width. The button texts are in the GUI layout's
// small font.
#pragma once

#include <cstdint>

namespace velmora {

struct TreeControlLayout {
    int32_t width;
    int32_t fixedX, fixedY;   // the builder's info button 0
    int32_t jewelHitHeight;
    int32_t textOffset;       // button text below the sprite's top
    int32_t labelRim;         // a worded button's bevel: its words stay inside it
    int32_t pageTextY;
    int32_t navTextX, navTextY;
};

// The font of the tree controls' words: the GUI layout's small font.
int32_t TreeControlFont();


inline constexpr int kTreeControlLayoutCount = 4;
extern const TreeControlLayout kTreeControlLayouts[kTreeControlLayoutCount];
// The row of the current GUI layout (640 without one or for another width).
const TreeControlLayout& CurrentTreeControlLayout();

struct GuiControlLayout;
// The information buttons' grid and button size: the GUI layout's own (the
// 640 one without a layout), the one grid every button is drawn and hit on.
const GuiControlLayout& CurrentInfoButtonGrid();

}  // namespace velmora
