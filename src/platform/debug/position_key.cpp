#include "platform/debug/position_key.h"

#include "platform/base/trunc_to_int.h"

namespace velmora {
namespace {

// The offset and scale are applied in double precision (the constants are
// doubles), then truncated toward zero. Out-of-range coordinates give the
// processor's 0x80000000, whose low 16 bits are 0.
int32_t PositionCell(float v) {
    return TruncToInt((double(v) + 150000.0) * 0.015625);
}

}  // namespace

uint32_t PackPositionKey(float x, float y) {
    uint32_t cx = uint32_t(PositionCell(x)) & 0xFFFFu;
    uint32_t cy = uint32_t(PositionCell(y));
    return cx | (cy << 16);
}

}  // namespace velmora
