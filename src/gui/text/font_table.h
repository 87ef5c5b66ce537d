// The table of the 2D interface's bitmap fonts: which of the two font art
// blocks holds each font, the directory index of its font record, and the
// spacing the font is drawn with. Ids 2, 3 and 9 name no font.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int MAX_FONT_COUNT = 24;

struct FontDefinition {
    bool defined = false;
    uint8_t block = 0;  // 0 block A, 1 block B
    int32_t entry = 0;  // the font record; its sheet is the entry before it
    uint8_t lineGap = 0;
    int8_t extraSpacing = 0;
    uint8_t spaceWidth = 0;
};

// The definition of font id (undefined for ids outside 0..23).
const FontDefinition& FontDefinitionOf(int id);
// The smaller font used instead of id on screens narrower than 640 pixels
// outside the front end.
int NarrowScreenFont(int id);

}  // namespace velmora
