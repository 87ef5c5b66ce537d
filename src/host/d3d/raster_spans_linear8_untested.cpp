// The rasteriser's row loops of textured spans into 8-bit targets with
// bilinear filtering, without the depth test (raster_spans.h).
#include "host/d3d/raster_rows4.h"

namespace velmora {

Rasterizer::SpanFunction raster_spans::Linear8Untested(int z, bool extras, int blend, int flags) {
    return rows4::PickUntested<false, kTexLinear>(z, extras, blend, flags);
}

}  // namespace velmora
