// World structures (buildings, silos, vents) and their health records, as
// the game loop drives them.
//
// Least version: the registry and the health array exist; their routines
// do no structure work yet.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class WorldStructure {
public:
    virtual ~WorldStructure() = default;
    // The second virtual operation: called at a resync of the clock.
    virtual void Reset() {}
    // The third: called once per frame after the ticks.
    virtual void FrameUpdate() {}
    // A building's damage receiver: a projectile of `damage` hit it at the
    // world point (least version: nothing happens).
    virtual void ReceiveDamage(const float point[3], float damage) { (void)point, (void)damage; }
};

struct WorldObject;

struct StructureHealth {
    void BeginTick();
    void Update();
    // A projectile's damage to the structure (least version: summed).
    void TakeHit(float damage);
    // Damage at a world point (a drill's take). Least version: the
    // object's hit points go down by the amount, never below 0, and the
    // amount is summed; no salvage is shed yet.
    void ApplyDamage(const float point[3], float amount);
    WorldObject* object = nullptr;  // the ore object it controls
    float damageTaken = 0.0f;
};

// The team a structure belongs to (team 0 until structures have owners).
uint32_t StructureOwnerTeam(const WorldObject& object);

// The registry of world structures and the structure health records.
extern std::vector<WorldStructure*> WorldStructures;
extern std::vector<StructureHealth*> StructureHealthRecords;

// The structure of a building, silo, flak silo or lava vent object (by its
// model category), entered in the registry; null when out of memory.
WorldStructure* MakeWorldStructure(WorldObject* object, int32_t category);
// Takes a structure out of the registry and deletes it.
void RemoveWorldStructure(WorldStructure* structure);
// An ore object's health record, entered in the list of them.
StructureHealth* MakeStructureHealth(WorldObject* object);

}  // namespace velmora
