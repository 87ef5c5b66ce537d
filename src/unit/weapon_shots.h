// Shots fired by units and structures: the aim (decoys, scatter, the lead
// for a moving target fortress) and the velocity that brings a ballistic
// shot down on its aim point.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
struct MovingObjectList;
class WorldStructure;

// The decoy radius mask and the scatter factor of each aim state (a
// unit's target-search mode or launch state, 0..11; any other reads entry 0).
inline constexpr int kAimStateCount = 12;
extern const uint8_t DecoyRadiusMask[kAimStateCount];
extern const float AimScatterFactor[kAimStateCount];

// A unit's shot at a world point; launchError is the unit's launch error
// (1 - its capped accuracy). The object, or null when the list is empty.
MovingObject* FireFromUnit(MovingObjectList* freeList, FortUnit* unit, const float position[3], const float aim[3],
                           float launchError);
// A unit's shot at a point in a fortress's frame, led for the fortress's
// motion; show: mark the aim on the firing fortress.
MovingObject* FireFromUnitAtFort(MovingObjectList* freeList, FortUnit* unit, const float position[3], Fort* target,
                                 const float point[3], int show, float launchError);
// A structure's shot (ProjType row) at a world point.
MovingObject* FireFromStructure(MovingObjectList* freeList, int typeIndex, const float position[3],
                                WorldStructure* structure, uint8_t structureCode, const float aim[3]);

// The point a shot of the object's type flies at instead of the aim: the
// nearest decoy within a random radius (by the unit's aim state; no unit:
// the widest).
void DivertAimToDecoy(const MovingObject* shot, const FortUnit* unit, const float aim[3], float out[3]);
// Random scatter of the shot's velocity, by the launch error, the unit's
// aim state and its fortress.
void ApplyAimScatter(MovingObject* shot, const FortUnit* unit, float launchError);
// The lead of a shot for the firing fortress's own motion: shots launch in
// the world frame and do not take the fortress's velocity, so the aim stays.
void LeadAimForFortMotion(const FortUnit* unit, float aim[3]);

}  // namespace velmora
