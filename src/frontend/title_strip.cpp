// The title's part in the grid device's opening and closing. The banner
// strip is drawn by the main menu's frame only, which does not run while
// the device is shown, so there is no strip to reveal behind the growing
// panel nor to put back when it closes; the device's finish ends the
// title itself.
#include "frontend/title_strip.h"

#include "frontend/shell_state.h"
#include "frontend/title_screen.h"

namespace velmora {

void SetTitleStripReveal(int32_t) {}
void ResetTitleStrip() {}
void FinishTitleStrip() {
    if (TheTitleScreen) TheTitleScreen->Finish();
}

}  // namespace velmora
