// The rasteriser's row loops of textured spans into 16-bit targets with
// bilinear filtering, under the depth test, writing depth (raster_spans.h).
#include "host/d3d/raster_rows4.h"

namespace velmora {

Rasterizer::SpanFunction raster_spans::Linear16TestWrite(int z, bool extras, int blend, int flags) {
    return rows4::PickTestWrite<true, kTexLinear>(z, extras, blend, flags);
}

}  // namespace velmora
