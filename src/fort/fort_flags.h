// The bits of a fortress's requested and effective flag words, and of its
// separate damage-flag word.
#pragma once

#include <cstdint>

namespace velmora {

enum FortFlag : uint32_t {
    kFortPresent = 0x1,                 // in play
    kFortVanishing = 0x2,               // appear scale falls to 0, then leaves play
    kFortAppearing = 0x4,               // appear scale rises to 1
    kFortDrawn = 0x100,                 // has a mesh and a ground quad
    kFortMayFly = 0x200,                // a script may steer it
    kFortMayBuildHexes = 0x400,
    kFortRunsBuildQueue = 0x800,
    kFortDying = 0x1000,
    kFortViewKeys = 0x4000,             // the player's view keys are read
    kFortViewInput = 0x8000,            // the 3D-view input runs
    kFortPlayerSteered = 0x40000,       // steered by the local player's keys
    kFortScriptSteered = 0x80000,       // steered by its AI script
    kFortDesignCategory0 = 0x100000,    // units of build category 0 may come from its design
    kFortUnitsPowerless = 0x200000,     // unit energy zeroed, no distribution or repair
    kFortUnitsRun = 0x400000,           // units updated, energy distributed, repair runs
    kFortLocalPlayer = 0x800000,        // refunds go to the open fortress builder
    kFortPlayerSpec = 0x1000000,        // (FortSpec only) the view follows it at initialisation
    kFortCollidesWithWorld = 0x2000000,     // touches collision shapes and gates
    kFortCollidesWithForts = 0x4000000,     // fortress-against-fortress collision
    kFortPlaneHits = 0x8000000,             // takes part in plane-crossing hits
    kFortHexWalkHits = 0x10000000,          // takes part in hex-walk hits
    kFortOutlineHits = 0x20000000,          // takes part in outline and shield hits
    kFortGroundButton = 0x40000000,     // the left button is held over the ground
};

// Masks of Fort::UpdateFlags.
inline constexpr uint32_t kFortAbsentKeepMask = 0xC5B011FFu;
inline constexpr uint32_t kFortTransitionKeepMask = 0xC5B073FFu;
inline constexpr uint32_t kFortDyingClearMask = 0x4FEC00u;

// The fortress's damage-flag word (separate from the two flag words): the
// word the eighteen cheat toggles switch, bit n for toggle n. Its other
// readers name their bits beside them (energy, charge, growth, engines,
// repair, the kind flags it gives, the weapon swap).
enum FortDamageFlag : uint32_t {
    kFortNoWorldContactDamage = 0x1,  // takes no damage from the world's shapes
    kFortNoDamage = 0x2,             // takes no damage at all
    kFortNoContactDamage = 0x4,      // takes no contact damage
    kFortHundredfoldContact = 0x10,  // deals hundredfold contact damage
    kFortNoHexDamage = 0x400,        // hexes take no damage at the shield test
};

// The kind-flag word, recomputed each tick.
enum FortKindFlag : uint32_t {
    kFortKindCloaked = 0x1,          // others neither see nor aim at it...
    kFortKindRevealed = 0x2,         // ...unless it is on alert (attacked, or its guns found a target)
    kFortKindWideShield = 0x4,       // a fortress-wide shield stops hits
    kFortKindContactPaused = 0x10,   // contact damage is not handed out
    kFortKindSelfDestruct = 0x800,   // the self-destruct countdown runs
};

// Whether a fortress is hidden from the others: cloaked and not revealed by
// an alert (a fortress that fights shows itself, cloak or none).
inline bool FortKindCloaked(uint32_t kindFlags) {
    return (kindFlags & (kFortKindCloaked | kFortKindRevealed)) == kFortKindCloaked;
}

}  // namespace velmora
