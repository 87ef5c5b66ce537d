// Turning the set-up into a game start: the line-up is checked, the
// statistics object gets the line-up, the chosen fortress files are copied
// to "CFD\CFF0".."CFD\CFF3" and, in a network game, the host's choices and
// every machine's fortress files are exchanged before the game is entered.
#pragma once

#include <cstdint>

namespace velmora {

class SetupScreen;

// True when the game starts (the shell's screen is then 5); false when it
// was refused, after its message was shown.
bool StartGameFromSetup(SetupScreen* screen);
// Copies the slot's fortress file to "CFD\CFF<slot>"; false after showing
// "Cannot open %s" (a partial copy is removed).
bool CopyFortToCFD(SetupScreen* screen, int32_t slot);
// Network games: sends this machine's fortress files, reports ready and
// waits for the others; 1 on success, 0 on failure or cancel.
int DistributeFortFiles(SetupScreen* screen);

// The longest wait for the other machines' ready reports.
inline constexpr uint32_t kReadyWaitMs = 120000;
// A client's wait for its own report to be acknowledged.
inline constexpr uint32_t kReadyAckWaitMs = 30000;

// Shows a set-up message in the modal box (button set 0); its closing
// redraws the set-up screen. The text is formatted with bounds.
void ShowSetupMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The objective target of an objective kind and level.
int32_t ObjectiveTarget(uint32_t kind, uint32_t level);

}  // namespace velmora
