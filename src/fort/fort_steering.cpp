// One avoidance step of a fortress: each kind of obstacle whose mode is on
// cuts blocked headings out of a fresh table of free ones, then the
// chooser sets the controls.
#include "fort/fort.h"
#include "fort/fort_avoidance.h"

namespace velmora {

// The motion tuning values scripts set: the rank first (1 at
// initialisation), then the scales of fortresses, terrain and projectiles
// (0.25 each).
float AvoidanceRank(const Fort& fort) { return fort.motionTuning[0]; }
float AvoidanceScale(const Fort& fort, AvoidanceKind kind) { return fort.motionTuning[1 + int(kind)]; }

void SteerAroundObstacles(Fort* fort, float terrainMode, float fortMode, float projectileMode) {
    FortAvoidance& av = fort->avoidance;
    av.results[kAvoidForts] = av.results[kAvoidTerrain] = av.results[kAvoidProjectiles] = 0;
    FreeArcTable table;
    if (terrainMode != 0.0f) av.results[kAvoidTerrain] = uint32_t(AvoidTerrain(fort, &table));
    if (fortMode != 0.0f) av.results[kAvoidForts] = uint32_t(AvoidForts(fort, fortMode, &table));
    if (projectileMode != 0.0f) av.results[kAvoidProjectiles] = uint32_t(AvoidProjectiles(fort, projectileMode, &table));
    ChooseAvoidHeading(fort, table, av.results[kAvoidForts] || av.results[kAvoidProjectiles]);
}

}  // namespace velmora
