// A unit standing on a fortress, as far as the fortress code needs it.
//
// Least version until units are built for real: a unit occupies the body
// cells of its footprint (unit/footprint.h), sits in its fortress's unit
// array, can be marked for removal, and is removed by DestroyFortUnit. A
// unit of class 8..12 becomes its fortress's command unit and keeps the
// build radius of its type.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct UnitType;
struct TargetRef;

inline constexpr int kUnitMaxBodyCells = 40;
inline constexpr int kUnitTargetListSize = 8;
inline constexpr int kUnitOrderExtraCount = 4;

// Selection word bits and the in-arc mark of the flag word.
inline constexpr uint32_t kUnitSelected = 0x1;
inline constexpr uint32_t kUnitHovered = 0x2;
inline constexpr uint32_t kUnitInArc = 0x8;

struct FortUnit {
    Fort* fort = nullptr;    // the fortress it stands on
    Fort* owner = nullptr;   // the fortress that owns it
    const UnitType* type = nullptr;
    int32_t typeIndex = -1;
    HexPos at{};
    float facing = 0.0f;
    uint32_t facingIndex = 0;     // 0..5
    float cellPosition[3] = {0, 0, 0};  // x, y, z on the fortress, its frame
    float strength = 1.0f;
    uint32_t selection = 0;
    uint32_t flags = 0;
    float hitPoints = 0.0f;
    uint8_t lastAttacker = 255;
    uint8_t ownerSlot = 255;
    uint32_t lastAttackTime = 0;

    // Destroy options (1 at construction) and the removal request.
    uint32_t lossFlag = 1;
    uint32_t craterFlag = 1;
    uint32_t rebuildFlag = 1;
    uint32_t refundFlag = 1;
    float blastDamage = 0.0f;
    uint32_t removalRequested = 0;
    uint32_t removed = 0;         // taken off by the fortress builder's budget

    int32_t index = 0;  // its slot in the fortress's unit array, numbered by scripts
    // The most recent targets, entry 0 the one the player or a script gave.
    FortUnit* targets[kUnitTargetListSize] = {};

    uint32_t contactCounter = 0;  // contact marking: 0 until counted
    uint32_t destroyed = 0;       // 1 once torn down

    HexPos bodyCells[kUnitMaxBodyCells] = {};
    int32_t bodyCellCount = 0;

    // What a build order keeps of a lost unit and gives to its rebuilt one.
    uint32_t targetSearchMode = 0;
    uint32_t unitFlags = 0;
    uint32_t orderWord = 0;
    uint32_t orderExtras[kUnitOrderExtraCount] = {};
    uint32_t fromMaintainedOrder = 0;  // built from an order that had a tree entry

    // A command unit's build radius (its fortress's radius source points here).
    float buildRadius = 0.0f;

    // Energy, state and the words scripts and the Fort's distribution set.
    float energy = 0.0f;
    float energyCapacity = 0.0f;
    uint32_t stateWord = 0;          // 0x4 switched off, 0x20 a script state bit
    int32_t energyDistribution = 0;
    int32_t controlWords[2] = {};
    int32_t currentTargetWord = 0;
    float unitValues[4] = {};
    // Weapon charge and what one shot takes.
    float weaponCharge = 0.0f;
    float chargePerShot = 0.0f;
    float shotEnergyThreshold = 0.0f;
    // Set while the unit is being built, and the word after it.
    uint32_t underConstruction = 0;
    uint32_t constructionWord = 0;
    uint8_t damageSource = 255;
    // The action slot a started shot runs in.
    int32_t currentSlot = 0;
    void* slotState = nullptr;
    uint8_t slotStates[8][64] = {};

    // Marked for removal with (loss, crater, rebuild); the refund option is
    // left as it is.
    void RequestRemoval(int loss, int crater, int rebuild);
    // Notes a damage by side `attacker` (the 30000 ms side-id rule).
    void NoteAttacker(uint8_t attacker);
    // Least versions until unit damage is built: damage lowers the hit
    // points (0 returned once they reach 0, the unit destroyed); a repair
    // raises them to at most the type's maximum and its Fort pays the
    // repaired share of the type's cost.
    int TakeDamage(float damage, uint8_t source);
    void Repair(float amount, int flags);
};

// Starts the type's family-A action (a shot) in the unit's current slot.
// Least version until unit actions are built: counts the starts.
void StartFamilyAAction(FortUnit* unit, int action, int variant, const float* params, int resume);
extern int FamilyAActionStarts;

// The unit's 8-entry most-recent target list.
namespace TargetList {
// Removes the entry; later entries move up.
void Remove(FortUnit* unit, FortUnit* entry);
// Pushes the entry at the front; the last entry drops.
void PushFront(FortUnit* unit, FortUnit* entry);
}  // namespace TargetList

// Constructs a unit onto the fortress (grow 1 from every normal caller).
// 1 on success; 0 when the fortress's unit array is full or the cell lies
// outside the grid (the unit is then not linked anywhere).
int BuildFortUnit(FortUnit* unit, Fort* fort, Fort* owner, const HexPos* at, int facing, const UnitType* type,
                  int grow, const TargetRef* target);
// Tears the unit down: out of the unit array, off its cells; a loss is
// booked. Does not free the object.
void DestroyFortUnit(FortUnit* unit);

// Whether a unit type is a command unit (classes 8..12).
bool IsCommandUnitType(const UnitType* type);

// Destroys a unit at once and frees it: at once, or, while the fortress's
// unit walk runs, after the walk (the running unit is never freed inside).
void DiscardFortUnit(FortUnit* unit);
// The fortress's per-tick walk over its units: while it runs, discarded
// units are kept until EndFortUnitWalk frees them.
void BeginFortUnitWalk(Fort* fort);
void EndFortUnitWalk(Fort* fort);

// A unit's world position: its cell centre turned by the fortress heading
// and moved to the fortress position.
void FortUnitWorldPosition(const FortUnit* unit, float* x, float* z);

}  // namespace velmora
