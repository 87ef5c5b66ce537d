// The title's side of the grid device in the front end.
#include "frontend/title_strip.h"

#include "frontend/shell_state.h"
#include "frontend/title_screen.h"

namespace velmora {

void SetTitleStripReveal(int32_t top) {
    if (TheTitleScreen) TheTitleScreen->stripRevealTop = top;
}

void ResetTitleStrip() {
    if (TheTitleScreen) TheTitleScreen->stripRevealTop = kTitleStripHidden;
}

void FinishTitleStrip() {
    if (TheTitleScreen) TheTitleScreen->Finish();
}

}  // namespace velmora
