// A unit standing on a fortress, as far as the fortress code needs it.
//
// Least version until units are built for real: a unit occupies its body
// cells (one cell, or the cell and its six neighbours for a type whose body
// footprint index is not 0), sits in its fortress's unit array, can be
// marked for removal, and is removed by DestroyFortUnit.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"
#include "unit/target_ref.h"

namespace velmora {

struct Fort;
struct UnitType;

inline constexpr int kUnitMaxBodyCells = 40;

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
    float cellPosition[3] = {0, 0, 0};  // x, y, z on the fortress, its frame
    float strength = 1.0f;
    uint32_t selection = 0;
    uint32_t flags = 0;
    float hitPoints = 0.0f;
    uint8_t lastAttacker = 255;
    uint8_t ownerSlot = 255;
    uint32_t lastAttackTime = 0;
    TargetRef primaryTarget;    // what the unit aims at
    TargetRef secondaryTarget;  // given by the builder

    // Destroy options (1 at construction) and the removal request.
    uint32_t lossFlag = 1;
    uint32_t craterFlag = 1;
    uint32_t rebuildFlag = 1;
    uint32_t refundFlag = 1;
    float blastDamage = 0.0f;
    uint32_t removalRequested = 0;

    uint32_t contactCounter = 0;  // contact marking: 0 until counted
    uint32_t destroyed = 0;       // 1 once torn down

    HexPos bodyCells[kUnitMaxBodyCells] = {};
    int32_t bodyCellCount = 0;

    // Marked for removal with (loss, crater, rebuild); the refund option is
    // left as it is.
    void RequestRemoval(int loss, int crater, int rebuild);
    // Notes a damage by side `attacker` (the 30000 ms side-id rule).
    void NoteAttacker(uint8_t attacker);
};

// Constructs a unit onto the fortress (grow 1 from every normal caller).
// 1 on success; 0 when the fortress's unit array is full or the cell lies
// outside the grid (the unit is then not linked anywhere).
int BuildFortUnit(FortUnit* unit, Fort* fort, Fort* owner, const HexPos* at, int facing, const UnitType* type,
                  int grow, const TargetRef* target);
// Tears the unit down: out of the unit array, off its cells; a loss is
// booked. Does not free the object.
void DestroyFortUnit(FortUnit* unit);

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
