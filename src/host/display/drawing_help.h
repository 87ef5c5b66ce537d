// How many helper threads the 3D device may call on to draw a frame, as the
// display's pacing finds it needs them.
//
// A paced frame is shown at a refresh whatever it costs: a frame that one
// thread draws well inside the refresh shows the same picture, just as
// soon, as one that eight threads draw, and the helpers' waking, hand-offs
// and waits then only burn processor time (in a standing skirmish they cost
// more than half the drawing). The presenter watches how much of each
// refresh the program's pass used and the governor lowers the number of
// helpers while passes leave most of the refresh idle, and raises it at once
// when a pass runs near or past the refresh. Unpaced runs (tests, the frame
// clock, VELMORA_NO_PACING) never change it: every helper may be called.
// The number of helpers never changes a picture, only who draws it.
#pragma once

#include <cstdint>

namespace velmora {

// No limit: the device calls as many helpers as a batch's work repays.
inline constexpr int kAnyDrawingHelpers = 1 << 16;

// The limit in force; read by the tiled rasteriser at each flush. A global
// because the presenter that sets it and the devices that read it are made
// apart and know nothing of each other.
int DrawingHelperCap();
void SetDrawingHelperCap(int cap);

class DrawingHelpGovernor {
public:
    // The limits it steps through: none, 3, 1 and 0 helpers.
    static constexpr int kSteps[] = {kAnyDrawingHelpers, 3, 1, 0};
    // Passes in a row that used less than half the refresh before one
    // fewer helper is allowed (half a second at 60 Hz).
    static constexpr int kCalmPasses = 30;

    // One paced pass: usedUs of the refresh period went by from the refresh
    // it started at to its wait; lateUs > 0 when it missed its refresh.
    void Observe(int64_t usedUs, int64_t periodUs, int64_t lateUs);
    // The helpers a batch may call on now.
    int Cap() const { return kSteps[step_]; }

private:
    int step_ = 0;
    int calm_ = 0;
};

}  // namespace velmora
