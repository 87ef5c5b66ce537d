// Where the script's screen pointer goes for each interface element: the
// main-table sprite whose rectangle an element points at, and the few
// places of the layout some elements use instead.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kPointerElementCount = 42;
// Main sprite of each element; -1 for an element placed without a sprite.
extern const int16_t kPointerElementSprites[kPointerElementCount];

// The layout values elements 7, 8, 37 and 39 read (screen pixels).
struct PointerLayout {
    int32_t spanX;         // element 7: x
    int32_t spanEnd;       // element 7: the end of its vertical span
    int32_t spanLength;    // element 7: one step of the span
    int32_t rowHeight;     // element 8: the row height
    int32_t fixedPoint[2]; // element 37
    int32_t basePoint[2];  // element 39: the interface's base point
};
extern const PointerLayout kPointerLayout;

// Element 8 points at the sprite of this number plus variable 0.
inline constexpr int kPointerRowSpriteBase = 19;

}  // namespace velmora
