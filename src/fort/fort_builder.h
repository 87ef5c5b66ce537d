// The fortress builder screen as the fortress code sees it: present while
// it is open, with a budget in value points that hex refunds grow. Least
// version until the builder screen is built.
#pragma once

#include <cstdint>

namespace velmora {

struct FortBuilder {
    int32_t budget = 0;       // value points
    uint8_t state = 0;        // read by the fortress tick
    uint8_t mode = 0;
    // Set while the builder puts its fortress back as it was (a restart):
    // units it places are complete at once whatever the mode.
    uint8_t reset = 0;
    uint8_t liveTest[2] = {};
    // Back to a fresh builder (budget kept).
    void Reset() { state = 0, mode = 0, reset = 0, liveTest[0] = liveTest[1] = 0; }
    uint8_t view = 0;        // set while the builder shows its 3D view
    uint8_t viewToggle = 0;  // a view switch was asked for
    uint8_t escape = 0;      // set by Esc
    uint8_t finished = 0;    // set by the script's end instruction
    uint8_t modalOpen = 0;   // a modal box of the builder is shown
    // Non-zero when the screen point lies over a builder control or a
    // modal box. Least version until the builder screen has its controls:
    // only an open modal box covers the screen.
    int32_t HitTest(int32_t, int32_t) const { return modalOpen ? 1 : 0; }
    // The builder's own part of a frame (least version: counted).
    void Frame();
    int32_t frames = 0;
    uint8_t returnRequest = 0;  // the game asks to go back to the builder
};

// The open builder; null while it is closed.
extern FortBuilder* TheFortBuilder;

}  // namespace velmora
