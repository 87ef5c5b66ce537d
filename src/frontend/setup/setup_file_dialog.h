// The set-up screen behind the file dialog that picks a slot's custom
// fortress: the slot's record and choice are kept when the dialog opens,
// put back when it is cancelled (a failed load has already written the
// bad pick into the record), and a network set-up keeps its lobby running
// while the dialog covers the screen.
#pragma once

#include <cstdint>

namespace velmora {

class SetupScreen;

// Keeps the slot's record and its choice as they were before this change
// and opens the design file dialog on the slot's record.
void OpenSetupFortDialog(SetupScreen* screen, int32_t slot, uint32_t previousChoice);
// The kept record and choice back into the slot (nothing when no dialog
// of the screen is open).
void RestoreSetupFortDialogSlot(SetupScreen* screen);
// The dialog has closed: the screen redraws in full.
void SetupFortDialogClosed(SetupScreen* screen);
// A network set-up's step while the dialog is open.
void SetupNetworkBehindDialog(SetupScreen* screen);

}  // namespace velmora
