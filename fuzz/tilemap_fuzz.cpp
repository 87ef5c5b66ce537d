// Tile maps (the ground's tile map and mask): the whole file image to the
// reader, then every tile read back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "world/tilemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::Tilemap map;
    const int32_t tileSize = size > 0 ? int32_t(data[0] % 5) : 2;
    if (!map.LoadData(std::span<const uint8_t>(data, size), tileSize)) return 0;
    uint8_t tile[16];
    for (int32_t ty = 0; ty <= map.tilesDown; ++ty)
        for (int32_t tx = 0; tx <= map.tilesAcross; ++tx) map.GetTile(tx, ty, tile);
    return 0;
}
