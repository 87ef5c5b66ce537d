// The rasteriser's row loops of textured spans into 16-bit targets with
// the nearest texel, under the depth test, not writing depth (raster_spans.h).
#include "host/d3d/raster_rows4.h"

namespace velmora {

Rasterizer::SpanFunction raster_spans::Nearest16Test(int z, bool extras, int blend, int flags) {
    return rows4::PickTest<true, kTexNearest>(z, extras, blend, flags);
}

}  // namespace velmora
