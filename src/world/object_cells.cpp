#include "world/object_cells.h"

#include <cmath>

#include "platform/debug/position_key.h"
#include "world/world_model.h"

namespace velmora {

int32_t ObjectCellKeys(const WorldObject& object, uint32_t* keys, int32_t maxKeys) {
    const float r = std::isfinite(object.instance.sphereRadius) && object.instance.sphereRadius > 0.0f
                        ? object.instance.sphereRadius
                        : 0.0f;
    const float x = object.position[0], z = object.position[2];
    const uint32_t low = PackPositionKey(x - r, z - r), high = PackPositionKey(x + r, z + r);
    int32_t n = 0;
    for (int32_t row = PositionKeyCellY(low); row <= PositionKeyCellY(high); ++row)
        for (int32_t column = PositionKeyCellX(low); column <= PositionKeyCellX(high); ++column) {
            if (n >= maxKeys) return n;
            keys[n++] = (uint32_t(uint16_t(row)) << 16) | uint16_t(column);
        }
    return n;
}

}  // namespace velmora
