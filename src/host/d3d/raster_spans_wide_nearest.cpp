// The rasteriser's row loops of the spans drawn eight pixels at a time
// with the nearest texel (raster_spans.h).
#include "host/d3d/raster_rows8.h"

#if VELMORA_RASTER_EIGHT_LANES
namespace velmora {

Rasterizer::SpanFunction raster_spans::WideNearest(int z, int blend) { return rows8::PickWideZ<kTexNearest>(z, blend); }

}  // namespace velmora
#endif
