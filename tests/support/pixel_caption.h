// Captions drawn into 16-bit interface art with the demo set's pixel font,
// so that a button's picture carries its word (the art of the main menu,
// the builder's and the library's controls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// Width in pixels of text drawn at scale (a glyph's width and one column,
// a space four columns, each column `scale` pixels).
int PixelTextWidth(const std::string& text, int scale);

// Draws text into the picture (width pixels a row) with its top left at x, y,
// each font pixel a square of scale, a shadow one scale step down and right;
// pixels outside the picture are left alone.
void DrawPixelText(std::vector<uint16_t>& picture, int width, int x, int y, const std::string& text, int scale,
                   uint16_t ink, uint16_t shadow);

// The text centred in the picture (height rows of width pixels).
void DrawPixelCaption(std::vector<uint16_t>& picture, int width, int height, const std::string& text, int scale,
                      uint16_t ink, uint16_t shadow);

}  // namespace velmora::test
