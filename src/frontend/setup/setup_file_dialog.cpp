/*
 * Lets the file dialog write straight into a slot's record while a kept copy stands by for a
 * cancel. dialogSlot ties the calls together: the restore reads it, so it must run before
 * SetupFortDialogClosed sets it to -1.
 */
#include "frontend/setup/setup_file_dialog.h"

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/setup/setup_network.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"

namespace velmora {

namespace {


}  // namespace

void OpenSetupFortDialog(SetupScreen* s, int32_t slot, uint32_t previousChoice) {
    if (!s || !SetupSlotIndex(slot)) return;
    CopySetupSlot(&s->dialogKeptRecord, s->chosen[slot]);
    s->dialogKeptChoice = previousChoice;
    s->dialogSlot = slot;
    // A dialog still there from before is freed first; delete does nothing on null.
    delete TheFileDialog;
    TheFileDialog = new FileDialog(&s->chosen[slot], "for", 0, kFileDialogSetup);
    ShellScreenId = kShellFileDialog;
}

void RestoreSetupFortDialogSlot(SetupScreen* s) {
    if (!s || !SetupSlotIndex(s->dialogSlot)) return;
    CopySetupSlot(&s->chosen[s->dialogSlot], s->dialogKeptRecord);
    s->slots[s->dialogSlot].choice = s->dialogKeptChoice;
}

void SetupFortDialogClosed(SetupScreen* s) {
    if (!s) return;
    s->dialogSlot = -1;
    s->redrawCounter = 0;
}

void SetupNetworkBehindDialog(SetupScreen* s) {
    if (!s || s->singlePlayer) return;
    SetupNetworkStep(s);
}

}  // namespace velmora
