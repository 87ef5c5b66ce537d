#include "gameui/pointer_element_table.h"

namespace velmora {

// Elements 0-2 (tree lines), 7, 8 (own rules), 10, 33, 34, 36 (no change)
// and 37-41 (layout or view places) have no sprite of their own.
const int16_t kPointerElementSprites[kPointerElementCount] = {
    -1,  -1,  -1,             // 0-2: selection-tree lines
    221, 224,                 // 3 the tree panel, 4 the information panel
    230, 241,                 // 5 below the radar face, 6 above the radar surround
    -1,  -1,                  // 7 the message span, 8 a panel row
    182,                      // 9 the top bar's right corner
    -1,                       // 10
    240, 12,                  // 11 the bottom panel, 12 the close-up background
    18,                       // 13 the close-up frame
    178, 179, 180, 181, 242,  // 14-18 the top bar and the heading tape
    243, 229,                 // 19 the speed tape, 20 the frame corner
    8,   9,   10,  11,        // 21-24 the tree's scroll arrows
    16,  17,                  // 25, 26 the builder's marks
    72,  73,                  // 27, 28 the cannot-afford marks
    14,                       // 29 the builder's close-up background
    221, 224, 240,            // 30-32 the right edges of the tree, info and bottom panels
    -1,  -1,                  // 33, 34
    230,                      // 35 the radar face
    -1,                       // 36
    -1,  -1,  -1,  -1,  -1,   // 37-41 layout and view places
};

const PointerLayout kPointerLayout = {
    8,          // element 7: x of the message lines
    380,        // the end of their span
    12,         // one line
    14,         // element 8: the row height
    {320, 240}, // element 37: the middle of the 640 screen
    {0, 0},     // element 39: the screen's corner
};

}  // namespace velmora
