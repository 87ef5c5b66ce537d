// The rasteriser's row loops of untextured spans, into targets of either
// depth (raster_spans.h).
#include "host/d3d/raster_rows4.h"

namespace velmora {

Rasterizer::SpanFunction raster_spans::Untextured(bool k16, int z, bool extras) {
    return k16 ? rows4::PickZ<true, kTexNone>(z, extras, kBlendModulate, kTexAny)
               : rows4::PickZ<false, kTexNone>(z, extras, kBlendModulate, kTexAny);
}

}  // namespace velmora
