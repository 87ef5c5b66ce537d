// The rasteriser's row loops, one for each kind of span (target depth,
// texture filter, depth mode, blend, texture kind and whether the rarer
// stages are on), compiled from raster_rows.inc in files of their own: at
// four lanes, for each target depth and texture filter, those of each
// depth test; at eight lanes, those of each filter.
// Each answers the loop of the kind asked for; the rasteriser chooses among
// them once per change of state (Rasterizer::ChooseSpanFunction). Split so,
// the loops compile side by side, no one file taking minutes of a
// processor.
#pragma once

#include "host/d3d/rasterizer.h"

// Whether the eight-lane spans are compiled: for processors with AVX2, with
// GCC's target pragma (other compilers draw four pixels at a time).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VELMORA_RASTER_EIGHT_LANES 1
#else
#define VELMORA_RASTER_EIGHT_LANES 0
#endif

namespace velmora::raster_spans {

// The arguments are raster_pixel.h's codes: z a ZMode, blend a SpanBlend,
// flags a TexFlags; extras: any of the rarer stages is on.

// Untextured spans (raster_spans_untextured.cpp).
Rasterizer::SpanFunction Untextured(bool k16, int z, bool extras);

// Textured spans, four pixels at a time where they can (16-bit targets):
// by target depth and texture filter, those under the depth test writing
// depth (z kZTestWrite, raster_spans_<filter><depth>_test_write.cpp), under
// it not writing (kZTest, ..._test.cpp) and those without it (kZWrite or
// kZNone, ..._untested.cpp).
using TexturedPicker = Rasterizer::SpanFunction (*)(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Nearest8TestWrite(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Nearest8Test(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Nearest8Untested(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Linear8TestWrite(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Linear8Test(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Linear8Untested(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Nearest16TestWrite(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Nearest16Test(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Nearest16Untested(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Linear16TestWrite(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Linear16Test(int z, bool extras, int blend, int flags);
Rasterizer::SpanFunction Linear16Untested(int z, bool extras, int blend, int flags);

#if VELMORA_RASTER_EIGHT_LANES
// The spans drawn eight pixels at a time (raster_spans_wide_nearest.cpp,
// raster_spans_wide_linear.cpp), for a 16-bit target, a power-of-two
// texture without colour key, the plain depth test or no depth, and none
// of the rarer stages. Only for a processor with AVX2.
Rasterizer::SpanFunction WideNearest(int z, int blend);
Rasterizer::SpanFunction WideLinear(int z, int blend);
#endif

}  // namespace velmora::raster_spans
