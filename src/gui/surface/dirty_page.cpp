/*
 * Moves the back-buffer page number on, wrapping at FlipPageCount: two pages give 0, 1, 0.
 */
#include "gui/surface/dirty_page.h"

#include "gui/surface/gui_display.h"

namespace velmora {

void AdvanceDirtyPage() {
    if (FlipPageCount <= 1) {
        FlipPageIndex = 0;
        return;
    }
    FlipPageIndex = (FlipPageIndex + 1) % FlipPageCount;
}

}  // namespace velmora
