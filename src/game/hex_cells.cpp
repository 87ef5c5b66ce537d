/*
 * Maps fortress-frame points to hex cells and back, and ranks cells by distance from the core cell
 * (16, 16), which lies at the origin. Rows count up as z falls, and odd rows sit half a hex to the
 * right. BuildHexDistanceOrder must run before the tables are read.
 */
#include "game/hex_cells.h"

#include <cmath>

#include "fort/hex_geometry.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

uint8_t HexSpiralOrder[kHexSpiralCount];
float HexSpiralDistance[kHexSpiralCount];
float HexDistanceTable[1024];

HexCellPos WorldToHexCell(const float p[3]) {
    const float v = 16.0f * HexRowPitch + HexRadius - p[2];
    int32_t y = TruncToInt(v / HexRowPitch);
    float u = p[0] + 16.0f * HexSize + HexHalfSize;
    if (y & 1) u -= HexHalfSize;
    int32_t x = TruncToInt(u / HexSize);
    u -= float(x) * HexSize;
    const float dv = v - float(y) * HexRowPitch;
    const float halfSide = HexHalfRadius;
    if (dv < halfSide) {
        // The band's slanted top: the point may lie beyond one of the two
        // upper edges, in the row above.
        const float e = dv - halfSide;
        const bool wasOdd = (y & 1) != 0;
        // The row above is shifted by half a hex, so the column change depends on parity: from an
        // even row the upper left neighbour is x - 1 and the upper right x; from an odd row they
        // are x and x + 1.
        if (u <= HexHalfSize) {
            if (e * HexHalfSize + halfSide * u < 0.0f) {
                y -= 1;
                if (!wasOdd) x -= 1;
            }
        } else if (-(e * HexHalfSize) + halfSide * (u - HexSize) > 0.0f) {
            y -= 1;
            if (wasOdd) x += 1;
        }
    }
    return HexCellPos{x, y};
}

void HexCellToWorld(HexCellPos c, float out[3]) {
    out[0] = float(c.x) * HexSize + ((c.y & 1) ? HexHalfSize : 0.0f) - 16.0f * HexSize;
    out[1] = 0.0f;
    out[2] = 16.0f * HexRowPitch - float(c.y) * HexRowPitch;
}

void BuildHexDistanceOrder() {
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) {
            const float dx = float(x - 16) * HexSize + ((y & 1) ? HexHalfSize : 0.0f);
            const float dz = float(16 - y) * HexRowPitch;
            HexDistanceTable[x * 32 + y] = std::sqrt(dx * dx + dz * dz);
        }
    }
    bool taken[1024] = {};
    taken[16 * 32 + 16] = true;
    for (int n = 0; n < kHexSpiralCount; ++n) {
        int best = -1;
        for (int i = 0; i < 1024; ++i)
            if (!taken[i] && (best < 0 || HexDistanceTable[i] < HexDistanceTable[best])) best = i;
        taken[best] = true;
        const int x = best / 32, y = best % 32;
        // Cell (17, 16) packs as 0x89: y - 8 = 8 high, x - 8 = 9 low.
        HexSpiralOrder[n] = uint8_t(((y - 8) << 4) | (x - 8));
        HexSpiralDistance[n] = HexDistanceTable[best];
    }
}

}  // namespace velmora
