/*
 * Hands out the PixelFontGlyphs() set, converted by ToPixelGlyphs() on each call.
 */
#include "support/font_block_writer.h"

namespace velmora::test {

std::vector<PixelGlyph> DemoPixelFont() { return ToPixelGlyphs(PixelFontGlyphs()); }

}  // namespace velmora::test
