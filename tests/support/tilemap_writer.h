// Writer of tile-map files (the ground's tile map and its ".msk" mask):
// any header, the rows given top-down and written bottom-up, and the data
// cut short when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::test {

struct TilemapFileSpec {
    uint8_t first = 1;      // not checked by the reader
    int16_t width = 0;      // in bytes
    int16_t height = 0;
    uint8_t fifth = 1;      // not checked
    uint8_t sixth = 0;      // not checked
    std::vector<uint8_t> rows;  // top row first, width x height (or fewer)
    size_t keepBytes = SIZE_MAX;  // the file is cut to this length
};

std::vector<uint8_t> BuildTilemapFile(const TilemapFileSpec& spec);

}  // namespace velmora::test
