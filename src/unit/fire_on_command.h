// Firing on command: the one rule for a unit whose type fires only when it
// is told to (Space on the selected units, the information panel's
// ACTIVATE, a script's fire write), and the shot itself. Every caller asks
// here, so the three agree on when a unit is ready and what a shot costs.
#pragma once

#include <cstdint>

namespace velmora {

struct FortUnit;
struct UnitType;

// The two bits of a type's weapon flag word that mark a weapon fired on
// command; a type needs both.
inline constexpr uint32_t kFireOnCommandFlags = 0x400000 | 0x800000;
// The action slot the shot's start routine runs in.
inline constexpr int kFireOnCommandSlot = 7;

// Whether the type fires on command: both flags, and a start routine
// (family A) that makes the shot. A type with the flags but no routine has
// no shot to start: it is never ready, and nothing spends its charge.
bool TypeFiresOnCommand(const UnitType& type);

// What stands between a unit and its shot.
enum class FireReadiness {
    kReady,
    kNoCommandWeapon,  // no type, or a type that does not fire on command
    kSwitchedOff,      // not built and switched on
    kCharging,         // its energy (which its energy group feeds) or its
                       // charge is short of a shot's
    kUnsupplied,       // its energy is short, and nothing of its energy group
                       // generates any: it will not charge
};
FireReadiness FireOnCommandReadiness(const FortUnit& unit);
inline bool ReadyToFireOnCommand(const FortUnit& unit) {
    return FireOnCommandReadiness(unit) == FireReadiness::kReady;
}

// The energy a shot waits for: the unit's shot threshold when its type's
// shot takes energy, else its full capacity.
float FireOnCommandThreshold(const FortUnit& unit);

// Fires the unit when it is ready: its start routine in the shot slot,
// then its charge keeps only the fraction of what one shot leaves. 1 when
// it fired, 0 when it was not ready (nothing changes then).
int FireUnitIfReady(FortUnit& unit);

// Whether a shot the unit was told to fire still runs (the start routine's
// update holds the shot slot).
bool FireOnCommandRunning(const FortUnit& unit);

}  // namespace velmora
