/*
 * Packs a mouse event into bytes and unpacks it through the same offsets.
 */
#include "gameui/tree/tree_event.h"

#include "platform/base/byte_io.h"

namespace velmora {

namespace {
constexpr size_t kCodeAt = 0;
constexpr size_t kXAt = 2;
constexpr size_t kYAt = 4;
}  // namespace

void WriteTreeEvent(uint8_t code, int32_t x, int32_t y, uint8_t out[kTreeEventSize]) {
    out[kCodeAt] = code;
    out[1] = 0;
    // Keeps only the low 16 bits, so 40000 is stored as -25536.
    StoreI16LE(out + kXAt, int16_t(x));
    StoreI16LE(out + kYAt, int16_t(y));
}

TreeEvent ReadTreeEvent(const uint8_t* event) {
    TreeEvent e;
    // A null event reads as code 0, which matches none of the tree's codes.
    if (!event) return e;
    e.code = event[kCodeAt];
    e.x = LoadI16LE(event + kXAt);
    e.y = LoadI16LE(event + kYAt);
    return e;
}

}  // namespace velmora
