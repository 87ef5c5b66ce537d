#include "fort/hex_range.h"

#include <cmath>

#include "fort/fort.h"

namespace velmora {

float HexCellDistance(HexPos pos) {
    // The same single-precision steps as the game-start table, so the two
    // agree to the last bit.
    const int x = int(pos.x), y = int(pos.y);
    const float dx = float(x - 16) * HexSize + ((y & 1) ? HexHalfSize : 0.0f);
    const float dz = float(16 - y) * HexRowPitch;
    return std::sqrt(dx * dx + dz * dz);
}

float FortBuildRadius(const Fort* fort) {
    return fort->buildRadiusSource ? *fort->buildRadiusSource : fort->defaultBuildRadius;
}

bool IsHexInRange(const Fort* fort, HexPos pos) {
    return pos.InGrid() && FortBuildRadius(fort) >= HexCellDistance(pos);
}

}  // namespace velmora
