// Turns SDL events into the main window's messages.
//
// Host-internal: includes SDL. Kept apart from the window system so that the
// translation can be checked with hand-made events and no display.
#pragma once

#include <SDL_events.h>

#include <vector>

#include "host/system/window_messages.h"

namespace velmora {

class SdlEventTranslator {
public:
    // window: the handle the messages carry; wheelMessage: the registered
    // wheel message (0: wheel events give nothing). deviceOwnsMouse: the
    // program's exclusive mouse holds the device and posts the button
    // messages itself, so pointer motion and buttons give no message here
    // (they would arrive twice).
    void Translate(const SDL_Event& event, WindowHandle window, uint32_t wheelMessage,
                   std::vector<HostMessage>& out, bool deviceOwnsMouse = false);

    // The most wheel steps one event may turn into (a runaway device or a
    // flood of accumulated motion must not stall the pump).
    static constexpr int kMaxWheelStepsPerEvent = 16;

private:
    uint64_t heldButtons_ = 0;
};

}  // namespace velmora
