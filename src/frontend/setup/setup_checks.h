// The set-up screen's work of each frame: the checks of team names and
// player types, the mouse over the controls and their pick lists, and the
// drawing.
#pragma once

#include <cstdint>

#include "frontend/setup/setup_layout.h"

namespace velmora {

class NetGame;
class SetupScreen;

// Link speeds below this many bytes per second count as slow.
inline constexpr uint32_t kSlowLinkBytes = 20001;
// The speed taken when the link does not report one.
inline constexpr uint32_t kDefaultLinkBytes = 1250000;
uint32_t SetupLinkBytesPerSecond(NetGame* game);
bool SetupLinkIsSlow(NetGame* game);

// The opening steps of the first frame.
void OpenSetupScreen(SetupScreen* screen);
void CountOpenSlots(SetupScreen* screen);
// Team by typed name (network) and the player-type changes.
void CheckSetupTeamsAndTypes(SetupScreen* screen);
// Whether the local machine may change this control of this slot; shows
// the refusal when it is a refused change of a fixed or ready slot.
bool MayChangeSlot(SetupScreen* screen, SetupControl control, int32_t slot);
// A click at a point of the page (what the mouse handling does with it).
void SetupClick(SetupScreen* screen, int32_t x, int32_t y);
// Takes this frame's mouse clicks.
void HandleSetupMouse(SetupScreen* screen);
// Chooses entry `index` of the open pick list (its count: "Cancel").
void ChoosePickEntry(SetupScreen* screen, int32_t index);
// Draws the page: composed on the work surface when something changed and
// copied whole to each page, else only the lines that changed, the open
// pick list and what the last frame of this page drew over the page.
void DrawSetupScreen(SetupScreen* screen);
// A rectangle drawn over the page this frame (the tooltip): put back from
// the work surface when this page comes round again.
void MarkSetupRect(SetupScreen* screen, const DisplayRect& r);

}  // namespace velmora
