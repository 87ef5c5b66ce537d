/*
 * Replaces SDL's click count in button events with one kept per button, updated by presses and
 * read by releases.
 */
#include "host/system/sdl_click_count.h"

#include <cstdlib>

namespace velmora {

void SdlClickCounter::Count(SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID) return;
    int index = -1;
    switch (button.button) {
        case SDL_BUTTON_LEFT: index = 0; break;
        case SDL_BUTTON_RIGHT: index = 1; break;
        case SDL_BUTTON_MIDDLE: index = 2; break;
        default: return;
    }
    Run& run = runs_[size_t(index)];
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        // Unsigned subtraction keeps the interval right when the millisecond counter wraps.
        const bool continues = run.started && button.timestamp - run.lastPressMs <= kDoubleClickMs &&
                               std::abs(button.x - run.x) <= kDoubleClickReach &&
                               std::abs(button.y - run.y) <= kDoubleClickReach;
        // Presses at 0, 400 and 800 ms in place count 1, 2, 3; after 255 the count restarts at 1,
        // never 0.
        run.presses = continues && run.presses < 255 ? uint8_t(run.presses + 1) : 1;
        run.started = true;
        run.lastPressMs = button.timestamp;
        run.x = button.x;
        run.y = button.y;
    }
    // A release repeats its press's count, however late.
    button.clicks = run.started ? run.presses : 1;
}

}  // namespace velmora
