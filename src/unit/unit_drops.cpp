/*
 * Throws visual effects, debris and resource objects out of the shared free-object pools. Throw
 * does the common work for explosion debris and resource pieces: it picks a start point and a
 * random velocity from a DebrisRow, and its two callers choose the pool and how a matrix acts.
 * Resource drops first pass through a savings array, so small amounts gather until they are worth
 * a piece, and ThrowResourcePieces then splits the total. Effects and rings launch directly,
 * without a DebrisRow.
 */
#include "unit/unit_drops.h"

#include <cmath>

#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "platform/debug/call_trace.h"
#include "render/math/matrix4.h"
#include "unit/moving_object.h"

namespace velmora {

const DebrisRow DebrisRows[kDebrisRowCount] = {
    {1, 2, 2.0f, 0.7f, 0.5f, 0.2f, 0.1f}, {1, 2, 2.0f, 0.7f, 0.5f, 0.2f, 0.1f}, {1, 2, 2.0f, 0.7f, 0.5f, 0.2f, 0.1f},
    {1, 2, 2.0f, 0.6f, 0.4f, 0.2f, 0.1f}, {1, 2, 2.0f, 0.6f, 0.4f, 0.2f, 0.1f}, {1, 2, 2.0f, 0.6f, 0.4f, 0.2f, 0.1f},
};
// 88 stands twice in each row, so two of the four equally indexed picks give it.
const int RandomDebrisTypes[kDebrisClassCount][4] = {{88, 88, 89, 90}, {88, 88, 89, 90}, {88, 88, 89, 90}};
const int RingDebrisKinds[8] = {30, 31, 34, 35, 38, 39, 30, 38};
float ResourceDropAccumulators[3] = {};

namespace {

// First ProjType index of each resource, in ResourceIndex order. A level of 0 to 3 is added, so
// resource 1 uses 57 to 60; the bases must stay four apart.
constexpr int kLevelTypeBase[3] = {53, 57, 61};
constexpr float kTwoPiF = 6.28318531f;

// A row outside the table falls back to row 0, so callers may pass a row unchecked.
const DebrisRow& RowAt(int row) { return DebrisRows[row >= 0 && row < kDebrisRowCount ? row : 0]; }

// The lowest of the three bits wins: 0x30000 gives 0. The result indexes the savings and
// kLevelTypeBase, so -1 must be turned away before either is read.
int ResourceIndex(uint32_t bits) {
    if (bits & 0x10000) return 0;
    if (bits & 0x20000) return 1;
    if (bits & 0x40000) return 2;
    return -1;
}

// v turned by the matrix's 3 x 3 part, as rows (row i . v).
void TurnByRows(const Matrix4& m, float v[3]) {
    // Copied first, because the loop overwrites v while later rows still need the old components.
    const float x = v[0], y = v[1], z = v[2];
    for (int i = 0; i < 3; ++i) v[i] = m[i * 4 + 0] * x + m[i * 4 + 1] * y + m[i * 4 + 2] * z;
}

// v as a row vector times the 3 x 3 part.
void RowTimesMatrix(const Matrix4& m, float v[3]) {
    // The transpose of TurnByRows: for a pure rotation this turns v the opposite way, so the two
    // are not interchangeable.
    const float x = v[0], y = v[1], z = v[2];
    for (int i = 0; i < 3; ++i) v[i] = x * m[0 * 4 + i] + y * m[1 * 4 + i] + z * m[2 * 4 + i];
}

// Position and velocity of a thrown piece; the launch from the pool.
MovingObject* Throw(MovingObjectList* pool, int typeIndex, float x, float y, float z, int row, const Matrix4* matrix,
                    bool resource) {
    const ProjType* type = ProjTypeAt(typeIndex);
    // Tested before the first random draw, so a piece that cannot be launched uses up none.
    if (!type || !pool->head) return nullptr;
    const DebrisRow& r = RowAt(row);
    float at[3] = {x, y, z};
    // Only a throw without a matrix is scattered, by up to the row's jitter to either side. With
    // jitter 2, a fraction of 0.25 shifts the start by 0.25 * 4 - 2 = -1. Height is left alone.
    if (!matrix) {
        at[0] += GameRandFraction() * 2.0f * r.jitter - r.jitter;
        at[2] += GameRandFraction() * 2.0f * r.jitter - r.jitter;
    }
    MovingObject* o = MovingObject::Launch(pool, type, at, nullptr, 0);
    if (!o) return nullptr;
    // Speeds the animation up by 1, 1.25, 1.5 or 1.75, so pieces thrown together do not move in
    // step.
    o->animationRate *= 1.0f + float(GameRand() & 3) * 0.25f;
    float v[3];
    v[1] = r.verticalLow + GameRandFraction() * (r.verticalHigh - r.verticalLow);
    // The blend works whichever bound is larger. The table has low 0.2 and high 0.1, so a fraction
    // of 0.5 gives 0.15. The sign comes from a separate draw.
    v[0] = r.horizontalLow + GameRandFraction() * (r.horizontalHigh - r.horizontalLow);
    if (GameRand() & 64) v[0] = -v[0];
    v[2] = r.horizontalLow + GameRandFraction() * (r.horizontalHigh - r.horizontalLow);
    if (GameRand() & 64) v[2] = -v[2];
    // Resource pieces are scaled before the turn, so the steeper throw follows the matrix's own
    // axes: 0.6 up becomes 1.2, and 0.15 sideways about 0.05. After the turn the same factors
    // would stretch world axes instead.
    if (matrix && resource) {
        v[1] *= 2.0f;
        v[0] *= 0.33f;
        v[2] *= 0.33f;
        RowTimesMatrix(*matrix, v);
    } else if (matrix) {
        TurnByRows(*matrix, v);
    }
    for (int k = 0; k < 3; ++k) o->velocity[k] = v[k];
    o->gravity = type->gravity;
    return o;
}

}  // namespace

MovingObject* MovingObject::SpawnExplosionDebris(int typeIndex, float x, float y, float z, int row,
                                                const Matrix4* matrix) {
    return Throw(&FreeObjects[kEffectPool], typeIndex, x, y, z, row, matrix, false);
}

MovingObject* MovingObject::LaunchResourceObject(int typeIndex, float x, float y, float z, float amount, int row,
                                                const Matrix4* matrix) {
    MovingObject* o = Throw(&FreeObjects[kResourcePool], typeIndex, x, y, z, row, matrix, true);
    // The piece carries its amount itself; a failed launch returns null and leaves nothing to set.
    if (o) o->amount = amount;
    return o;
}

void SpawnRandomDebris(int debrisClass, int count, float x, float y, float z, int row, const Matrix4* matrix) {
    TraceCall("SpawnRandomDebris");
    const int c = debrisClass >= 0 && debrisClass < kDebrisClassCount ? debrisClass : 0;
    // The pool is tested on each pass because every launch may take its last free object. A count
    // of 0 or less throws nothing.
    for (int i = 0; i < count && FreeObjects[kEffectPool].head; ++i)
        MovingObject::SpawnExplosionDebris(RandomDebrisTypes[c][GameRand() & 3], x, y, z, row, matrix);
}

// Count and class are swapped compared with the longer overload; both are ints, so the compiler
// will not catch a mix-up.
void SpawnRandomDebris(int count, int debrisClass, const float position[3]) {
    if (position) SpawnRandomDebris(debrisClass, count, position[0], position[1], position[2], 0, nullptr);
}

namespace {

// Steps 2 and 3: `total` of the resource thrown as pieces from the point.
void ThrowResourcePieces(int resource, int row, float x, float y, float z, float total, const Matrix4* matrix) {
    const FortTuning& tuning = TheFortTuning();
    const DebrisRow& r = RowAt(row);
    const int spread = r.countMax - r.countMin;
    // countMax is exclusive: 1 and 2 give a spread of 1 and hence one piece. The spread test also
    // keeps the modulo from dividing by zero.
    int n = r.countMin + (spread > 0 ? GameRand() % spread : 0);
    const float t3 = tuning.LevelThreshold(resource, 3);
    // A last threshold of 0 or less does no scaling.
    if (t3 > 0.0f && total / t3 > 1.0f) n = int(float(n) * total / t3);
    if (n <= 0) return;
    float left = total;
    for (int i = 0; i < n && left > 0.0f; ++i) {
        // Each piece takes an even share enlarged by up to 0.8 of itself, capped at what is left.
        // For 100 in two pieces, a fraction of 0.5 gives 50 * 1.4 = 70, then 30. Large early
        // shares can use up the total before n pieces are thrown.
        float share = total * (1.0f / float(n)) * (1.0f + 0.8f * GameRandFraction());
        if (share > left) share = left;
        left -= share;
        // Counts the thresholds the share reaches, less one. With thresholds 10, 20, 40 and 80, a
        // share of 45 reaches three and gets level 2; a share below them all still gets level 0.
        int level = -1;
        for (int l = 0; l < 4; ++l)
            if (tuning.LevelThreshold(resource, l) <= share) ++level;
        if (level < 0) level = 0;
        if (!FreeObjects[kResourcePool].head) return;
        MovingObject::LaunchResourceObject(kLevelTypeBase[resource] + level, x, y, z, share, row, matrix);
    }
}

}  // namespace

void SpawnResourceDrop(uint32_t kind, int row, float x, float y, float z, float amount, const Matrix4* matrix,
                       float* savings) {
    const int resource = ResourceIndex(kind);
    TraceCall(resource == 0 ? "SpawnResourceDrop:crystal" : resource == 1 ? "SpawnResourceDrop:ore"
                                                                          : "SpawnResourceDrop:rock");
    if (resource < 0 || !savings) return;
    // 1.
    const float total = amount + savings[resource];
    // With a threshold of 40 and 30 saved, adding 5 only stores 35; adding 10 more then drops 45
    // and leaves 0 saved.
    if (total < TheFortTuning().LevelThreshold(resource, 2)) {
        savings[resource] = total;
        return;
    }
    savings[resource] = 0.0f;
    ThrowResourcePieces(resource, row, x, y, z, total, matrix);
}

void SpawnSavedResourceDrop(uint32_t kind, int row, float x, float y, float z, const Matrix4* matrix, float* savings) {
    const int resource = ResourceIndex(kind);
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // savings.
    if (resource < 0 || !savings || !(savings[resource] > 0.0f)) return;
    const float total = savings[resource];
    savings[resource] = 0.0f;
    ThrowResourcePieces(resource, row, x, y, z, total, matrix);
}

// Leaves out the savings argument, so these drops add to the shared accumulators.
void SpawnResourceDrop(uint32_t kind, float amount, const float position[3]) {
    if (position) SpawnResourceDrop(kind, 0, position[0], position[1], position[2], amount, nullptr);
}

void ResetResourceDropAccumulators() {
    for (float& a : ResourceDropAccumulators) a = 0.0f;
}

MovingObject* SpawnEffectAt(int typeIndex, float x, float y, float z, float vx, float vz) {
    TraceCall("SpawnEffectAt");
    const ProjType* type = ProjTypeAt(typeIndex);
    if (!type || !FreeObjects[kEffectPool].head) return nullptr;
    float at[3] = {x + GameRandFraction() * HexSize - HexHalfSize, y + GameRandFraction() * HexSize - HexHalfSize,
                   z + GameRandFraction() * HexSize - HexHalfSize};
    // Clamped after the jitter, which could otherwise push a low point under the minimum height.
    if (at[1] < 1.0f) at[1] = 1.0f;
    MovingObject* o = MovingObject::Launch(&FreeObjects[kEffectPool], type, at, nullptr, 0);
    // vx and vz count only for types with aimMode 2, which also take their rise from the type's
    // pull and fly without gravity. Other types ignore both arguments.
    if (o && type->aimMode == 2) {
        o->velocity[0] = vx;
        o->velocity[1] = type->pull;
        o->velocity[2] = vz;
        o->gravity = 0.0f;
    }
    return o;
}

void SpawnDebrisRing(Fort* fort, int count, int typeIndex, float x, float y, float z, float speed) {
    const ProjType* type = ProjTypeAt(typeIndex);
    if (!type || count <= 0) return;
    // Start angle in radians, from 0 to 255 / 64, about 3.98.
    float a = float(GameRand() & 255) / 64.0f;
    const float at[3] = {x, y, z};
    for (int i = 0; i < count; ++i, a += kTwoPiF / float(count)) {
        MovingObject* o = MovingObject::LaunchFromFort(&FreeObjects[kProjectilePool], type, fort, at);
        // A failed launch still advances the angle, so the other pieces keep their places and the
        // ring shows a gap.
        if (!o) continue;
        o->model = ModelForProjKind(RingDebrisKinds[GameRand() & 7]);
        o->gravity = 0.0f;
        o->velocity[0] = std::sin(a) * speed;
        o->velocity[2] = std::cos(a) * speed;
        // Each component draws its own factor, so pieces differ in speed and also stray somewhat
        // from their even angles.
        for (float& v : o->velocity) v *= 1.0f + 0.8f * GameRandFraction();
    }
}

}  // namespace velmora
