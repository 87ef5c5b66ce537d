// The key and pointer state the view input samples once per frame for the
// interface: the held Shift, Control and Alt keys (read by the selection
// tree's items when they take a click) and the mouse position kept as the
// tooltip anchor. The view input copies its sample here every frame, the
// keys before it hands the frame's clicks to the tree; the tree's controls
// set the click flag.
#pragma once

#include <cstdint>

namespace velmora {

struct ViewInputKeys {
    uint8_t shift = 0;
    uint8_t control = 0;
    uint8_t alt = 0;
    int32_t anchorX = 0;  // mouse position at the sample
    int32_t anchorY = 0;
    // Set by a control that took this frame's click, so the 3D view does
    // not act on it.
    uint8_t interfaceTookClick = 0;
    // The view input's preview flag: a unit's placement is previewed at a
    // valid cell under the pointer (the place-unit button stands aside).
    uint8_t placementPending = 0;
};

// Global: sampled once per frame and read by every tree item and tooltip.
extern ViewInputKeys SampledViewKeys;

}  // namespace velmora
