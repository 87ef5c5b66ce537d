// What a battle's start makes of a design file: the design it reads and
// checks for a fortress, and whether the fortress that design gives stands.
// The set-up asks the same before it offers a slot, so that it never shows
// a fortress the battle would not field.
#pragma once

#include <cstdint>

namespace velmora {

struct FortFileImage;
struct FortSpec;

// Why a design file gives no fortress that stands.
enum class DesignFault : uint8_t {
    None = 0,    // the fortress stands
    Unreadable,  // missing, short, or of an unknown version
    NoUnits,     // holds no unit at all (no command unit either)
    Damaged,     // read, but the check had to cut it back to the minimal
                 // design, or its hexes keep none beside the core: a core
                 // standing alone loses its command unit at once
};

// Reads the design the FortSpec names, adds the units its orders design asks
// for and checks it (corrected), as a fortress is made from it; the image
// is then the design to apply.
DesignFault PrepareBattleDesign(const FortSpec& spec, FortFileImage* image);
// The same judgement for a design file as named (the set-up's choice for a
// slot), for the player's own fortress or another's.
DesignFault JudgeBattleDesign(const char* name, bool player);

}  // namespace velmora
