/*
 * Turns the world's wind objects into a grid of vectors and answers position lookups from it.
 * BuildWindField clears the shared grid, then paints each wind object over the cells whose centres
 * its footprint covers, merging with what earlier objects left there. GetWind reads a single cell
 * without blending between neighbours, and gives zeros until a build or SetUniformWind has filled
 * the grid.
 */
#include "world/wind_field.h"

#include <cmath>
#include <cstdint>

#include "platform/trig/fast_trig.h"
#include "world/world_model.h"

namespace velmora {

WindField TheWindField;

namespace {

// Inside or on the edge of triangle a-b-c, in either winding.
bool InTriangle(WorldPoint2 p, WorldPoint2 a, WorldPoint2 b, WorldPoint2 c) {
    const float e0 = EdgeSide(p, a, b), e1 = EdgeSide(p, b, c), e2 = EdgeSide(p, c, a);
    return (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f) || (e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f);
}

float ClampWorld(float v) { return v < -kWindWorldHalf ? -kWindWorldHalf : (v > kWindWorldHalf ? kWindWorldHalf : v); }

// Folds w into a cell: a calm cell takes it whole, otherwise the result points along the sum and
// has the length of the stronger wind. {3, 0} with {0, 4} sums to {3, 4} of length 5 and becomes
// {2.4, 3.2} of length 4.
void Merge(float cell[2], const float w[2]) {
    if (cell[0] == 0.0f && cell[1] == 0.0f) {
        cell[0] = w[0];
        cell[1] = w[1];
        return;
    }
    if (w[0] == 0.0f && w[1] == 0.0f) return;
    // Overlapping winds add their directions, not their strengths.
    const float sx = cell[0] + w[0], sz = cell[1] + w[1];
    const float sum = std::sqrt(sx * sx + sz * sz);
    if (!(sum > 0.0f)) {
        // Opposite winds of one length: no direction is left.
        cell[0] = cell[1] = 0.0f;
        return;
    }
    const float length = std::fmax(std::sqrt(cell[0] * cell[0] + cell[1] * cell[1]), std::sqrt(w[0] * w[0] + w[1] * w[1]));
    cell[0] = sx / sum * length;
    cell[1] = sz / sum * length;
}

void Paint(const WorldObject& object) {
    WorldPoint2 corners[4];
    WorldObjectFootprint(object, corners);
    const WorldPoint2 lo = CornerMin(corners), hi = CornerMax(corners);
    const float s = float(WindLabelStrength(object.label));
    const float h = object.rotation[1];
    const float w[2] = {FastCos(h - kHalfPi) * s * kWindStrengthScale, FastCos(h) * s * kWindStrengthScale};
    // WindCellIndex gives the last cell whose centre is at or below the coordinate, so the range
    // spans the centres within the footprint's bounds; the triangle tests then drop those outside
    // the footprint itself.
    const int32_t c0 = WindCellIndex(lo.x), c1 = WindCellIndex(hi.x);
    const int32_t r0 = WindCellIndex(lo.z), r1 = WindCellIndex(hi.z);
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column) {
            const WorldPoint2 centre{ClampWorld((float(column) + 0.5f) * kWindCellSize - kWindWorldHalf),
                                     ClampWorld((float(row) + 0.5f) * kWindCellSize - kWindWorldHalf)};
            if (!InTriangle(centre, corners[0], corners[1], corners[2]) &&
                !InTriangle(centre, corners[0], corners[2], corners[3]))
                continue;
            Merge(TheWindField.cells[row * kWindGridSize + column], w);
        }
}

}  // namespace

int32_t WindCellIndex(float coordinate) {
    // Taking off half a cell makes the index change at cell centres: coordinate 0 gives 2500 *
    // 0.0256 - 0.5 = 63.5, so cell 63.
    float v = (coordinate + kWindWorldHalf) * kWindCellsPerUnit - 0.5f;
    // Clamped as a float first: huge or non-finite positions stay in range.
    if (!(v > 0.0f)) v = 0.0f;
    if (v > float(kWindGridSize - 1)) v = float(kWindGridSize - 1);
    return int32_t(v);
}

int32_t WindLabelStrength(const char* label) {
    if (!label) return 0;
    int32_t i = 0;
    bool negative = false;
    if (i < kWorldLabelSize && (label[i] == '-' || label[i] == '+')) negative = label[i++] == '-';
    int64_t value = 0;
    bool digits = false;
    for (; i < kWorldLabelSize && label[i] >= '0' && label[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (label[i] - '0');
        // Capping after each digit keeps value * 10 within 64 bits however long the number is. The
        // cap is one above INT32_MAX so that -2147483648 still comes out exact.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (!digits) return 0;
    if (negative) return value > int64_t(INT32_MAX) ? INT32_MIN : int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

void SetUniformWind(float x, float z) {
    for (auto& cell : TheWindField.cells) {
        cell[0] = x;
        cell[1] = z;
    }
}

void BuildWindField() {
    TheWindField = WindField{};
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(2, &cursor); o; o = NextWorldObject(2, &cursor, o))
        if (WorldObjectCategory(*o) == kCategoryWind) Paint(*o);
}

void GetWind(float x, float z, float out[2]) {
    const float* cell = TheWindField.cells[WindCellIndex(z) * kWindGridSize + WindCellIndex(x)];
    out[0] = cell[0];
    out[1] = cell[1];
}

}  // namespace velmora
