// What breaks leaves behind: visual effects at a point, debris thrown by
// explosions and lost units, rings of debris, and the resource objects
// dropped when units, fortresses and structures are destroyed.
//
// Every spawn tests its pool's free list before each launch and quietly
// launches fewer objects when it is empty.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct Matrix4;
struct MovingObject;

// The per-row parameters of thrown debris and drops.
struct DebrisRow {
    int32_t countMin;
    int32_t countMax;
    float jitter;
    float verticalHigh;
    float verticalLow;
    float horizontalLow;
    float horizontalHigh;
};
inline constexpr int kDebrisRowCount = 6;
extern const DebrisRow DebrisRows[kDebrisRowCount];
// The random debris types of each class (four entries each).
inline constexpr int kDebrisClassCount = 3;
extern const int RandomDebrisTypes[kDebrisClassCount][4];
// The ProjType kinds whose models ring debris takes.
extern const int RingDebrisKinds[8];

// The drop spawner's accumulators of crystal, ore and rock; 0 at game
// start and after a mission restart, and back to that start by a rearm.
extern float ResourceDropAccumulators[3];
void ResetResourceDropAccumulators();

// Drops `amount` of the resource (0x10000 crystal, 0x20000 ore, 0x40000
// rock) at a world point, thrown by the row (and turned by the matrix's
// 3 x 3 part when one is given). Amounts below the resource's second level
// threshold are saved up in `savings` (crystal, ore, rock) until the total
// reaches it: by default in the game's accumulators, which every lost unit
// and scattered stock shares. A deposit, which sheds a little every tick a
// drill works it, saves up in its own: a piece it sheds then carries only
// what came out of it, where it came out, and not what other deposits
// worked at the same time shed elsewhere.
void SpawnResourceDrop(uint32_t kind, int row, float x, float y, float z, float amount, const Matrix4* matrix,
                       float* savings = ResourceDropAccumulators);
// The same with row 0 and no matrix.
void SpawnResourceDrop(uint32_t kind, float amount, const float position[3]);
// What `savings` holds of the resource, dropped whole whatever its size
// (as SpawnResourceDrop drops a total that reached the threshold) and
// emptied: what a deposit saved up when it breaks.
void SpawnSavedResourceDrop(uint32_t kind, int row, float x, float y, float z, const Matrix4* matrix, float* savings);

// `count` debris pieces of the class (random types) from the effect pool.
void SpawnRandomDebris(int debrisClass, int count, float x, float y, float z, int row, const Matrix4* matrix);
// The same with row 0 and no matrix.
void SpawnRandomDebris(int count, int debrisClass, const float position[3]);

// An effect at a world point (jittered within a hex, at least 1.0 high);
// the object, or null when the effect pool is empty.
MovingObject* SpawnEffectAt(int typeIndex, float x, float y, float z, float vx, float vz);
// `count` pieces flying out level from a point, evenly round a random start
// angle, from the projectile pool.
void SpawnDebrisRing(Fort* fort, int count, int typeIndex, float x, float y, float z, float speed);

}  // namespace velmora
