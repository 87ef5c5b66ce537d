// The flip page the dirty rectangles are kept for.
#pragma once

namespace velmora {

// Steps FlipPageIndex to the next page (0 after the last) when the display
// flips pages; with one page it stays 0. Called once per presented frame.
void AdvanceDirtyPage();

}  // namespace velmora
