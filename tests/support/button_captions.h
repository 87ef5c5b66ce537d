// The words the demo set prints on the buttons of its builder and unit
// library art: one or two lines each, drawn with the set's pixel font by
// the art writers. Kept apart from the pictures so that one check can hold
// every row to the rules (capitals, at most two lines, each line inside its
// button with a margin).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::test {

struct ButtonCaption {
    uint32_t control;       // the control's id in its screen's mask
    const char* lines[2];   // the second may be empty
};

// The builder's controls 6..20, 32 and 33 (the panel's buttons and the two
// class buttons).
std::span<const ButtonCaption> BuilderButtonCaptions();
// The headings the builder's right panel carries over its button columns
// (tech, command; crystal, rock, ore), with their centres.
struct PanelHeading {
    int32_t centreX, top;
    const char* text;
};
std::span<const PanelHeading> BuilderPanelHeadings();
// The unit library's tabs, controls 2..8 (New, All, Attack, Defense,
// Energy, Movement, VuveziDuzi), and its return button (control 9).
std::span<const ButtonCaption> LibraryButtonCaptions();

// The caption of a control in a table (null when it has none).
const ButtonCaption* CaptionOf(std::span<const ButtonCaption> table, uint32_t control);

// The pixel font's scale, the width of a button's bevel, and the clear
// margin a caption keeps inside the bevel on every side.
inline constexpr int kCaptionScale = 1;
inline constexpr int kCaptionBevel = 2;
inline constexpr int kCaptionMargin = 1;
// The line height of a caption line and the gap between two lines.
inline constexpr int kCaptionLineHeight = 7;
inline constexpr int kCaptionLineGap = 3;

// Draws the caption's lines centred in a picture of width x height (16-bit
// pixels, rows packed).
void DrawButtonCaption(std::vector<uint16_t>& picture, int width, int height, const ButtonCaption& caption,
                       uint16_t ink, uint16_t shadow);

// A 15-bit colour halfway to white, and one at half its brightness: the
// rims of the bevelled pictures.
uint16_t CaptionLighter(uint16_t colour);
uint16_t CaptionDarker(uint16_t colour);

// A bevelled button of width x height in the face colour (light rim top and
// left, dark rim bottom and right) with the caption's words, if any: dark
// words on a light face, light ones on a dark face.
std::vector<uint16_t> CaptionedButton(int width, int height, uint16_t face, const ButtonCaption* caption);

}  // namespace velmora::test
