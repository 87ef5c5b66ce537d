// Damage to a fortress's hexes and the units on them: one cell, its
// neighbours, the recursive spreading of what a destroyed hex could not
// absorb, the knock of a heavy hit, and the energy shields that absorb hits.
//
// On a machine that does not own the fortress the entry points send the hit
// to the owner instead of applying it; the owner applies it through the
// same entry points.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct MovingObject;

// Result codes of the hit resolvers.
enum HexHitCode : int {
    kHexHitNone = 0,
    kHexHitCell = 1,
    kHexHitShieldDrained = 3,  // a shield absorbed it and lost energy
    kHexHitShieldHeld = 4,     // a shield turned it away (or the fortress-wide shield took it)
};

// Hex hit points are whole numbers: a hit becomes whole points, a hit of
// nothing (or less, or not a number, as a damaged message may carry) takes
// none, and one beyond what an int holds takes everything an int holds.
int32_t WholeDamagePoints(float damage);

// Statistic 9 of the shooter grows by 1 (a projectile that hit).
void CountHexHit(const MovingObject* projectile);

// Shares the damage among the present neighbours of the cell.
void DamageHexCell(Fort* fort, HexPos cell, float damage, MovingObject* projectile);
// Damages the cell itself.
void DamageHexCellAt(Fort* fort, HexPos cell, float damage, MovingObject* projectile);
// Damage to the unit on the cell, or cratering of the cell.
void ApplyHexDamage(Fort* fort, HexPos cell, float damage, MovingObject* projectile);
// The recursive core: damage of contact kind 1 (hit), 2 (fortress contact)
// or 3 (world contact) by side `attacker` to cell (x, y); returns what was
// not absorbed.
int32_t ApplyHexDamageSpread(Fort* fort, int32_t x, int32_t y, int32_t damage, int kind, uint8_t attacker);
// A hit of 200 or more tilts a flying fortress.
void KnockFortFromHit(Fort* fort, HexPos cell, float damage, const MovingObject* projectile);

// The shields of the units covering the cell at or above the level take
// the hit; the damage left. *code: 0, or a HexHitCode of a shield.
float AbsorbHexHit(Fort* fort, HexPos cell, float damage, float level, MovingObject* projectile, int* code);
// The fortress-wide shield takes the hit (*code 4).
void AbsorbFortHit(Fort* fort, float damage, MovingObject* projectile, int* code);

}  // namespace velmora
