// The rasteriser's row loops at four lanes (raster_rows.inc over Lanes4),
// for the files that compile them, each the loops of a few kinds of span
// (raster_spans.h). File-local to each of those files, as raster_pixel.h
// is.
#pragma once

#include <type_traits>

#include "host/d3d/raster_lanes4.h"
#include "host/d3d/raster_pixel.h"
#include "host/d3d/raster_spans.h"

namespace velmora {
namespace {
namespace rows4 {

using Lanes = Lanes4;
#include "host/d3d/raster_rows.inc"

// The loops of textured spans under the depth test with depth writes
// (kZTestWrite), under it without (kZTest), and of those without the test
// (kZWrite or kZNone).
template <bool k16, int kTex>
Rasterizer::SpanFunction PickTestWrite(int, bool extras, int blend, int flags) {
    return PickBlend<k16, kTex, kZTestWrite>(extras, blend, flags);
}
template <bool k16, int kTex>
Rasterizer::SpanFunction PickTest(int, bool extras, int blend, int flags) {
    return PickBlend<k16, kTex, kZTest>(extras, blend, flags);
}
template <bool k16, int kTex>
Rasterizer::SpanFunction PickUntested(int z, bool extras, int blend, int flags) {
    return z == kZWrite ? PickBlend<k16, kTex, kZWrite>(extras, blend, flags)
                        : PickBlend<k16, kTex, kZNone>(extras, blend, flags);
}

}  // namespace rows4
}  // namespace
}  // namespace velmora
