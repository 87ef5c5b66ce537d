// World structures: the placed buildings, silos, flak silos and lava vents
// that smoke when badly damaged, break when their hit points are gone, and
// (the armed ones) shoot. The registry holds every structure of the loaded
// world; the simulation frame resets them at each clock resync and updates
// them once per frame after the ticks.
//
// A structure is owned by the machine that hosts the game (every structure
// in single player); a copy elsewhere forwards hits to the owner and takes
// the owner's newer states.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

struct Fort;
struct StructureHealth;
struct StructureStateMessage;
struct WorldObject;

// Bits of the object's structure flags.
inline constexpr uint32_t kHealthDestroyedFlag = 0x1;     // a health-controlled object
inline constexpr uint32_t kStructureDestroyedFlag = 0x2;  // a structure
// The state byte of the destroyed look.
inline constexpr int32_t kStructureDestroyedState = 3;
// The effect a structure puffs and fires with, and the one of its end.
inline constexpr int kStructureSmokeEffect = 73;
inline constexpr int kStructureBreakEffect = 69;
// The time between two puffs of a smoking structure (ms).
inline constexpr uint32_t kSmokePuffInterval = 1500;

class WorldStructure {
public:
    // Keeps the object and its position; takes its network identity (a
    // host in a network game gives it the next id, enters it in the
    // session's table and announces it).
    explicit WorldStructure(WorldObject* object);
    virtual ~WorldStructure() = default;
    WorldStructure(const WorldStructure&) = delete;
    WorldStructure& operator=(const WorldStructure&) = delete;

    // At a clock resync: stops the smoke.
    virtual void Reset();
    // Once per frame: the smoke (or a vent's animation).
    virtual void Update();
    // A hit of `damage` at a world point.
    virtual void TakeHit(const float point[3], float damage);
    // Every 1500 ms while smoking and shown, a puff above the structure.
    virtual void UpdateSmoke();
    // Armed structures: the point to shoot at (1), or 0 for none.
    virtual int ChooseAimPoint(float out[3]);
    // Armed structures: one shot at the point.
    virtual void Fire(const float aim[3]);

    // A newer state from the owner (state byte, hit points, flags); older
    // ones are dropped.
    void OnNetUpdate(const StructureStateMessage& message);
    // A structure notice: the structure numbered `number` in the registry
    // takes the network id. Whether one matched.
    static bool OnNetState(uint32_t number, uint32_t netId);

    WorldObject* object = nullptr;
    float x = 0.0f;
    float z = 0.0f;
    uint32_t sequence = 0;
    uint32_t smokeEnd = 0;  // game ms; 0 = not smoking
    uint32_t nextPuff = 0;
    uint32_t local = 1;
    uint32_t netId = 0;
    // Armed structures.
    int32_t shotsLeft = -1;  // -1 = unlimited
    uint32_t nextFireTime = 0;
    uint32_t reload = 0;
    int32_t weapon = 0;  // ProjType row
    Fort* target = nullptr;
    uint32_t nextScan = 0;
    uint32_t scanPeriod = 1000;
    float rangeSq = 0.0f;
};

// The registry of the world's structures (it owns them) and the list of
// health-controlled objects (the game owns them through it).
extern std::vector<WorldStructure*> WorldStructures;
extern std::vector<StructureHealth*> StructureHealthRecords;

// The structure of a building, silo, flak silo or lava vent object (by its
// model category), entered in the registry; null for another category or
// when out of memory.
WorldStructure* MakeWorldStructure(WorldObject* object, int32_t category);
// Takes a structure out of the registry and deletes it (nothing when it
// is not there).
void RemoveWorldStructure(WorldStructure* structure);
// Deletes every structure of the registry (their shapes let go of them)
// and empties it.
void DeleteWorldStructures();

// The one puff of world-object smoke: when the game time has reached
// *nextPuff, effect kStructureSmokeEffect rises at (x, y, z) and the next
// puff is due `interval` ms on. Structures and worn deposits both smoke
// through it.
void PuffWorldSmoke(float x, float y, float z, uint32_t interval, uint32_t* nextPuff);

// The team a structure belongs to (the object's team).
uint32_t StructureOwnerTeam(const WorldObject& object);
// The code a structure's shots carry as their shooter (its team).
uint8_t StructureShooterCode(const WorldObject& object);

}  // namespace velmora
