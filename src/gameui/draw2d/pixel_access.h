// Pixel access shared by the 8-bit and 16-bit variants of the primitives,
// sprites and text: the colour of a palette index in the target's format,
// and the start of a target row.
#pragma once

#include <cstdint>

#include "gameui/draw2d/draw_target.h"

namespace velmora {

template <typename Pixel>
inline Pixel MapColour(uint8_t index);
template <>
inline uint8_t MapColour<uint8_t>(uint8_t index) {
    return index;
}
template <>
inline uint16_t MapColour<uint16_t>(uint8_t index) {
    return GuiPalette16[index];
}

template <typename Pixel>
inline Pixel* TargetRow(int32_t y) {
    return static_cast<Pixel*>(DrawTarget.pixelBase) + DrawTarget.rowOffsets[size_t(y)];
}

inline uint16_t* DepthRow(int32_t y) { return DrawTarget.zBase + DrawTarget.zRowOffsets[size_t(y)]; }

// A pixel halved in brightness.
template <typename Pixel>
inline Pixel ShadePixel(Pixel p);
template <>
inline uint8_t ShadePixel<uint8_t>(uint8_t p) {
    return ShadeTable8[p];
}
template <>
inline uint16_t ShadePixel<uint16_t>(uint16_t p) {
    return uint16_t((p >> 1) & (HalfColourMask >> 1));
}

}  // namespace velmora
