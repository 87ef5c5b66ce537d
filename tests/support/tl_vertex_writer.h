// The 32-byte vertices the tests hand the 3D device (D3DVT_TLVERTEX):
// x, y, z, rhw 1 (screen space; in lit clip space the fourth is unused),
// the colour, no specular, u and v; little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora::test {

struct TlVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

inline std::vector<uint8_t> TlVertexBytes(const std::vector<TlVertex>& v) {
    std::vector<uint8_t> bytes(v.size() * 32, 0);
    for (size_t i = 0; i < v.size(); ++i) {
        uint8_t* p = bytes.data() + i * 32;
        StoreF32LE(p, v[i].x);
        StoreF32LE(p + 4, v[i].y);
        StoreF32LE(p + 8, v[i].z);
        StoreF32LE(p + 12, 1.0f);
        StoreU32LE(p + 16, v[i].colour);
        StoreF32LE(p + 24, v[i].u);
        StoreF32LE(p + 28, v[i].v);
    }
    return bytes;
}

}  // namespace velmora::test
