// Two fades at the edges of a rectangle of 16-bit surfaces.
#pragma once

#include "host/display/surface.h"

namespace velmora {

// Mixes second into first inside rect: the weight starts at startWeight on
// every edge and falls by 0.02 per pixel towards the inside (the larger of
// the row and the column weight counts); each pixel of first that is not
// the key 0x03E0 becomes first + (second - first) x weight per channel.
// With a start weight of 1 the border shows second and fades into first
// within 50 pixels.
void BlendEdges16(Surface* first, Surface* second, const DisplayRect& rect, float startWeight);

// Darkens the inside of rect, fading in from every edge: a row weight
// rising from 0 and a column weight rising from 0.1, by 0.1 per pixel up to
// cap, the smaller of the two counting; every non-key pixel's channels are
// multiplied by (1 - weight).
void DarkenRect16(Surface* surface, const DisplayRect& rect, float cap);

}  // namespace velmora
