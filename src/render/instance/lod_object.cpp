/*
 * Turns squared distances into detail levels. Init fills three distance sets from one base table,
 * SelectDetailSet picks the active set, and SetScale squares that set into thresholdsSq, the table
 * PickLevel compares against. A new set or new distances therefore take effect only once SetScale
 * has run.
 */
#include "render/instance/lod_object.h"

namespace velmora {

LodObject SceneLod;
uint8_t LodByDistance = 1;
int32_t ForcedLodIndex = 4;
int32_t ForcedLodVariant = 0;

namespace {
constexpr float kDefaultDistance = 2000.0f;
}  // namespace

LodObject::LodObject() {
    for (auto& s : distances)
        for (float& d : s) d = kDefaultDistance;
    SetScale(1.0f);
}

int32_t LodObject::Init(const float base[kLodRowCount * 3], float firstFactor, float secondFactor) {
    largestBase = 0.0f;
    for (int i = 0; i < kLodRowCount * 3; ++i) {
        distances[0][i] = base[i];
        if (base[i] > largestBase) largestBase = base[i];
        distances[1][i] = base[i] * secondFactor;
        distances[2][i] = base[i] * firstFactor;
    }
    SetScale(1.0f);
    return 1;
}

int32_t LodObject::SelectDetailSet(int32_t newSet) {
    set = newSet >= 0 && newSet < kLodSetCount ? newSet : 0;
    SetScale(1.0f);
    return 1;
}

void LodObject::SetScale(float s) {
    const float* d = distances[set];
    for (int row = 0; row < 3; ++row) {
        const float nearD = d[row * 3] * s;
        const float middleD = d[row * 3 + 1] * s;
        const float farD = d[row * 3 + 2];
        // Squared here so that PickLevel needs no square root. Far stays unscaled, so a large
        // scale can push near or middle past it; PickLevel tests far first and that limit still
        // wins.
        thresholdsSq[row * 3] = nearD * nearD;
        thresholdsSq[row * 3 + 1] = middleD * middleD;
        thresholdsSq[row * 3 + 2] = farD * farD;
    }
    for (int i = 9; i < 12; ++i) thresholdsSq[i] = d[i] * d[i];
    scale = s;
}

int32_t LodObject::PickLevel(int32_t row, float distanceSq) const {
    if (row < 0 || row >= kLodRowCount) row = kLodRowCount - 1;
    const float* t = &thresholdsSq[row * 3];
    if (distanceSq > t[2]) return -1;
    int32_t level = row == 3 && row3Override != -1 ? row3Override : topLevel;
    // Example: with distances 100, 200, 300 and topLevel 2, a distanceSq of 22500 exceeds 10000
    // but not 40000, so one step down gives level 1.
    for (int i = 0; i < 2; ++i) {
        if (distanceSq <= t[i] || level <= 0) break;
        --level;
    }
    return level;
}

int32_t LodLevelMap(int32_t level, int32_t lodCount) {
    if (lodCount <= 0) return level < 0 ? -1 : 0;
    if (level <= 0) return level < 0 ? -1 : 0;
    static constexpr int32_t kTable[3][2] = {{0, 0}, {0, 1}, {1, 2}};
    const int32_t column = level >= 2 ? 1 : 0;
    if (lodCount <= 3) return kTable[lodCount - 1][column];
    // With five levels, level 2 gives index 4 and level 1 gives index 3.
    return column == 1 ? lodCount - 1 : lodCount - 2;
}

}  // namespace velmora
