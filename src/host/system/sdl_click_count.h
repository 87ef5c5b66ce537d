// Which press of a run of quick presses a mouse button event is: the window
// reports every second press of a run as a double click. A press counts as
// the next of a run when it comes within the double-click time of the
// run's last press and within the double-click box round it, the window
// system's small square; SDL's own count takes presses a large stretch
// apart (a click on a button of the next screen, under half a second after
// the click that opened it) for one run, and the second click was lost to
// every reader of plain clicks.
//
// Host-internal: includes SDL.
#pragma once

#include <SDL_events.h>

#include <array>
#include <cstdint>

namespace velmora {

class SdlClickCounter {
public:
    // Sets the event's click count (presses and releases of the three
    // buttons the window knows; touch presses are left as SDL counts them).
    void Count(SDL_MouseButtonEvent& button);

    static constexpr uint32_t kDoubleClickMs = 500;
    // Half the side of the double-click box: a press at most this many
    // pixels across and down from the run's last one continues the run.
    static constexpr int32_t kDoubleClickReach = 2;

private:
    struct Run {
        bool started = false;
        uint32_t lastPressMs = 0;
        int32_t x = 0, y = 0;
        uint8_t presses = 0;
    };
    std::array<Run, 3> runs_{};
};

}  // namespace velmora
