// What the tree's entry rows share: the gauge levels and their colours, the
// alert flashing, the redraw bookkeeping on a change of flags, the tree
// alert a first sighting raises, and the game state the rows read (the
// player view's command mode, the followed fortress, the frame counter).
#pragma once

#include <cstdint>

#include "game/projection.h"

namespace velmora {

class MenuTreeItem;
struct ClipRect;
struct ScreenViewport;
struct Fort;
struct GuiSprite;

// The gauge colour of a level 0..12: 2 low, 1 middle, 0 high.
uint8_t GaugeColourForLevel(int32_t level);

// A health-style level 0..12: round(12 v / max); a non-zero value never
// shows 0; at 12 or more 11, and 12 only when the value reaches the
// maximum. A maximum of 0 or less, or a value that is not finite, gives 0.
int32_t HealthGaugeLevel(float value, float maximum);
// The same rounding with a level of 0 raised to 1 when nonZero is set and
// the result capped at 12 (the unit's own hit-point gauge).
int32_t CappedGaugeLevel(float value, float maximum, bool nonZero);

// Clears both label-alert bits and, while the alert counts down, sets the
// one for the count's parity.
void FlashAlert(MenuTreeItem& item);
// A change of the row's look against the previous flags (kept in the
// item's derived word) marks the row dirty, a change of its height or
// visibility asks for a full redraw; then the previous flags are updated.
void NoteFlagChanges(MenuTreeItem& item);
// The tree alert of a first sighting: flashes six times in the alert
// colours up the parents; opens the radar animation when it is idle.
void RaiseSightingAlert(MenuTreeItem& item);

// The marks of an entry row's object in the 3D view: corner brackets, the
// gauge frame above its rectangle and, with repairIcon, the repair icon.
void DrawEntryMarks(MenuTreeItem& item, int32_t mode, const ClipRect& clip, bool repairIcon);

// The 3D view's rectangle as a projection viewport.
ScreenViewport TreeViewViewport();

// The interface's main sprite of that index; null before the art is loaded
// or for an index out of range.
const GuiSprite* MainSprite(int32_t index);
// The game's frame counter (0 on the first frame of a game).
int32_t TreeFrameCounter();
// The game time in milliseconds.
uint32_t TreeGameTime();
// The team of the local player.
uint32_t LocalTeam();

}  // namespace velmora
