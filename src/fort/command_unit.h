// The command unit on the core hex: its class sets the fortress's command
// range and its type the build radius; it can be changed for the next or
// the previous class, and a smaller radius cuts away the hexes beyond it.
#pragma once

namespace velmora {

struct Fort;

inline constexpr int kSmallestCommandClass = 8;
inline constexpr int kLargestCommandClass = 12;

// Range of a fortress without a command unit.
inline constexpr float kNoCommandUnitRange = 75000.0f;

// Results of CanShrinkCommand.
enum CommandShrinkCode : int {
    kShrinkClear = 0,         // nothing lies beyond the smaller radius
    kShrinkCutsHexes = 1,     // hexes beyond it would be cut
    kShrinkCutsUnits = 2,     // a unit stands beyond it
    kShrinkImpossible = 3,    // no command unit, or the smallest already
};

bool UpgradeCommandUnit(Fort* fort);
bool DowngradeCommandUnit(Fort* fort);
int CanShrinkCommand(const Fort* fort);
// Craters the hexes beyond the build radius, farthest first.
void TrimHexesBeyondRange(Fort* fort);

}  // namespace velmora
